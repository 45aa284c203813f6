// The choice of a document's file handler: the server edition's, the one with user
// interface for the main thread domain, else the faceless one.
#include "documents/IDocumentUIActions.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IDocFileHandler.h"
#include "vellora/Product.h"
#include "vellora/VlThreading.h"

namespace {

constexpr ImplementationID kDocFileHandlerFactoryImpl{0x16340};

class DocFileHandlerFactory : public CRvUnknown<IDocumentUIActions> {
 public:
  explicit DocFileHandlerFactory(IRvUnknown* boss)
      : CRvUnknown(boss), fServer(Product::Get() == kServerProductCode ? kTrue : kFalse) {}

  ClassID GetDocFileHandlerClass() override {
    if (fServer) return kServerDocFileHandlerBoss;
    return VlThreading::IsMainThreadDomain() ? kDocFileHandlerBoss : kNoUIDocFileHandlerBoss;
  }

 private:
  bool16 fServer;
};

}  // namespace

QUIRE_IMPLEMENTATION(DocFileHandlerFactory, kDocFileHandlerFactoryImpl);
