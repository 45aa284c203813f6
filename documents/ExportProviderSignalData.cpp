// The data of the export signals and script events; the file and its URI kept in step.
#include "documents/IExportProviderSignalData.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IFileUriUtils.h"
#include "vellora/ISession.h"
#include "vellora/UIFlags.h"

namespace {

constexpr ImplementationID kExportProviderSignalDataImpl{0x16323};

class ExportProviderSignalData : public CRvUnknown<IExportProviderSignalData> {
 public:
  explicit ExportProviderSignalData(IRvUnknown* boss) : CRvUnknown(boss) {}

  void SetTarget(IRvUnknown* target) override { fTarget = target; }
  IRvUnknown* GetTarget() const override { return fTarget; }

  void SetFile(const VlFile& file) override {
    fFile = file;
    if (file.IsEmpty()) return;
    Utils<IFileUriUtils> uris(kURIUtilsIID);
    if (!uris || !uris->FileToURI(file, fURI)) fURI.Clear();
  }
  VlFile GetFile() const override { return fFile; }

  void SetFormatName(const RvString& name) override { fFormatName = name; }
  RvString GetFormatName() const override { return fFormatName; }
  void SetUIFlags(int32 uiFlags) override { fUIFlags = uiFlags; }
  int32 GetUIFlags() const override { return fUIFlags; }

  void SetURI(const URI& uri) override {
    fURI = uri;
    if (!uri.VerifyURI(URI::kWholeURI)) return;
    Utils<IFileUriUtils> uris(kURIUtilsIID);
    if (!uris || !uris->URIToFile(uri, fFile)) fFile = VlFile();
  }
  const URI& GetURI() const override { return fURI; }

  void SetFlag(uint8 flag) override { fFlag = flag; }
  uint8 GetFlag() const override { return fFlag; }
  void SetValue(int32 value) override { fValue = value; }
  int32 GetValue() const override { return fValue; }

 private:
  // Every field starts set, the target and the flags too: a signal raised without them
  // goes nowhere and offers the default interaction instead of reading garbage.
  IRvUnknown* fTarget = nullptr;  // not counted
  VlFile fFile;
  RvString fFormatName;
  int32 fUIFlags = Q7::kFullUI;
  URI fURI;
  uint8 fFlag = 1;
  int32 fValue = 0;
};
QUIRE_IMPLEMENTATION(ExportProviderSignalData, kExportProviderSignalDataImpl);

}  // namespace
