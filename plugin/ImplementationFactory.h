// The factory record of one implementation class, the process-wide list every record
// joins when it is built, and the one-line registration of a class in its source file.
//
//   QUIRE_IMPLEMENTATION(DocumentList, kDocumentListImpl);
//   QUIRE_PERSISTENT_IMPLEMENTATION(Document, kDocumentImpl);
//
// The host reads a record's callbacks through its registry; the callbacks are the host's
// own ImplementationCallbacks, so plug-in and host build objects the same way.
#pragma once
#include "vellora/ImplementationCallbacks.h"

struct ImplementationFactory {
  // Fills the record and puts it at the front of ImplementationFactoryList.
  ImplementationFactory(ImplementationID implementationID, ImplCreateFn create, ImplDestroyFn destroy,
                        ImplSizeOfFn sizeOf, ImplReadWriteFn readWrite, ImplReadWriteFn secondStream);
  ImplementationFactory(const ImplementationFactory&) = delete;
  ImplementationFactory& operator=(const ImplementationFactory&) = delete;

  ImplementationID implementationID;
  ImplCreateFn create;
  ImplDestroyFn destroy;
  ImplSizeOfFn sizeOf;
  ImplReadWriteFn readWrite;     // null for an implementation that is not persistent
  ImplReadWriteFn secondStream;  // null but for the two classes that stream a second way
  void* reserved;                // always null, handed to the host as it is
  ImplementationFactory* next;   // null at the end of the list
};

// Head of the list: the record built last comes first. Records are static, never
// unlinked, and the list allocates nothing. Null before static initialisation.
extern ImplementationFactory* ImplementationFactoryList;

// Installs every record, head first, into the running session's implementation registry
// under the plug-in ID. Without a session or registry it installs nothing.
void InstallImplementationFactories(const PluginID& plugin);

#define QUIRE_FACTORY_CONCAT2(a, b) a##b
#define QUIRE_FACTORY_CONCAT(a, b) QUIRE_FACTORY_CONCAT2(a, b)

#define QUIRE_FACTORY_RECORD(Class, implID, readWriteFn, secondStreamFn)                                     \
  static ImplementationFactory QUIRE_FACTORY_CONCAT(gImplementationFactory_, __COUNTER__)(                   \
      implID, &::ImplementationCallbacks<Class>::Create, &::ImplementationCallbacks<Class>::Destroy,          \
      &::ImplementationCallbacks<Class>::SizeOf, readWriteFn, secondStreamFn)

// One line per implementation class, after the class in its source file.
#define QUIRE_IMPLEMENTATION(Class, implID) QUIRE_FACTORY_RECORD(Class, implID, nullptr, nullptr)
#define QUIRE_PERSISTENT_IMPLEMENTATION(Class, implID) \
  QUIRE_FACTORY_RECORD(Class, implID, &::ImplementationCallbacks<Class>::ReadWrite, nullptr)
// For the classes whose record also carries a second stream function.
#define QUIRE_SECOND_STREAM_IMPLEMENTATION(Class, implID, secondStreamFn) \
  QUIRE_FACTORY_RECORD(Class, implID, nullptr, secondStreamFn)
#define QUIRE_PERSISTENT_SECOND_STREAM_IMPLEMENTATION(Class, implID, secondStreamFn) \
  QUIRE_FACTORY_RECORD(Class, implID, &::ImplementationCallbacks<Class>::ReadWrite, secondStreamFn)
