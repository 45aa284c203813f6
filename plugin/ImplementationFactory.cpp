// Registration of factory records and their installation into the host's registry.
#include "plugin/ImplementationFactory.h"

#include "vellora/IImplementationRegistry.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"

// Constant-initialised, so it is null before any record's constructor runs.
constinit ImplementationFactory* ImplementationFactoryList = nullptr;

// The initialisers run before the body, so next takes the old head before this record replaces it.
// Building A and then B gives B, A, null. Moving the head first would make a record point at
// itself, and the installation loop would never end.
ImplementationFactory::ImplementationFactory(ImplementationID implementationID_, ImplCreateFn create_,
                                             ImplDestroyFn destroy_, ImplSizeOfFn sizeOf_,
                                             ImplReadWriteFn readWrite_, ImplReadWriteFn secondStream_)
    : implementationID(implementationID_),
      create(create_),
      destroy(destroy_),
      sizeOf(sizeOf_),
      readWrite(readWrite_),
      secondStream(secondStream_),
      reserved(nullptr),
      next(ImplementationFactoryList) {
  ImplementationFactoryList = this;
}

// Needs a running session, and returns quietly without one. The walk leaves the list as it is, so
// a second call hands over the same records again.
void InstallImplementationFactories(const PluginID& plugin) {
  ISession* session = GetExecutionContextSession();
  if (!session) return;
  InterfacePtr<IImplementationRegistry> registry(session, kPluginRegistryIID);
  if (!registry) return;
  for (const ImplementationFactory* record = ImplementationFactoryList; record; record = record->next)
    registry->InstallImplementation(plugin, record->implementationID, record->create, record->destroy,
                                    record->sizeOf, record->readWrite, record->secondStream, record->reserved);
}
