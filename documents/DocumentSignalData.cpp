// The data that travels with a document signal, and the holder of one UI-flags value.
#include "documents/IDocumentSignalData.h"
#include "documents/IUIFlagData.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"

namespace {

constexpr ImplementationID kDocumentSignalDataImpl{0xe2e};
constexpr ImplementationID kUIFlagDataImpl{0xe43};

class DocumentSignalData : public CRvUnknown<IDocumentSignalData> {
 public:
  explicit DocumentSignalData(IRvUnknown* boss) : CRvUnknown(boss) {}

  void Set(IRvUnknown* initiator, const VlFile& file, const UIDRef& document, Q7::UIFlags uiFlags) override {
    fInitiator = initiator;
    fFile = file;
    fDocument = document;
    fUIFlags = uiFlags;
  }
  IRvUnknown* GetInitiator() override { return fInitiator; }
  const VlFile& GetFile() override { return fFile; }
  const UIDRef& GetDocument() override { return fDocument; }
  Q7::UIFlags GetUIFlags() override { return fUIFlags; }
  void SetUIFlags(Q7::UIFlags uiFlags) override { fUIFlags = uiFlags; }
  bool16 GetFlag() override { return fFlag; }
  void SetFlag(bool16 flag) override { fFlag = flag; }

 private:
  // Not referenced: the raiser keeps it alive for the signal.
  IRvUnknown* fInitiator = nullptr;
  VlFile fFile;
  UIDRef fDocument;
  Q7::UIFlags fUIFlags = Q7::kFullUI;
  bool16 fFlag = kFalse;
};

// Forwards to its boss itself rather than through CRvUnknown: the value comes first.
class UIFlagData : public IUIFlagData {
 public:
  explicit UIFlagData(IRvUnknown* boss) : fBoss(boss) {}

  IRvUnknown* QueryInterface(RvIID iid) const override { return QueryThroughBoss(fBoss, iid); }
  void AddRef() const override { AddRefBoss(fBoss); }
  void Release() const override { ReleaseBoss(fBoss); }

  void CopyFrom(IUIFlagData* other) override {
    if (other) fUIFlags = other->GetUIFlags();
  }
  void SetUIFlags(Q7::UIFlags flags) override { fUIFlags = flags; }
  Q7::UIFlags GetUIFlags() const override { return fUIFlags; }

 private:
  Q7::UIFlags fUIFlags = Q7::kFullUI;
  IRvUnknown* fBoss;
};

}  // namespace

QUIRE_IMPLEMENTATION(DocumentSignalData, kDocumentSignalDataImpl);
QUIRE_IMPLEMENTATION(UIFlagData, kUIFlagDataImpl);
