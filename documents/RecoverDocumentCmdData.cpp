// What the command that recovers one document is told, on the command's boss.
#include "documents/IRecoverDocumentCmdData.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"

namespace {

constexpr ImplementationID kRecoverDocumentCmdDataImpl{0xe18};

// Carries one recovery's parameters by value between the start-up recovery and its command. The
// caller fills in paths, kind and flag before processing, then reads the document path back: an
// entry that had none and now has one was recovered at a file of its own.
class RecoverDocumentCmdData : public CRvUnknown<IRecoverDocumentCmdData> {
 public:
  explicit RecoverDocumentCmdData(IRvUnknown* boss) : CRvUnknown(boss) {}

  void SetDocPath(const RvString& path) override { fDocPath = path; }
  void SetSecondPath(const RvString& path) override { fSecondPath = path; }
  void SetKind(int32 kind) override { fKind = kind; }
  void SetResult(const int16& result) override { fResult = result; }
  // Stored as exactly kTrue or kFalse, so GetFlag answers one of those two.
  void SetFlag(bool flag) override { fFlag = flag ? kTrue : kFalse; }
  void SetInt(int32 value) override { fExtra = value; }
  const RvString& GetDocPath() const override { return fDocPath; }
  const RvString& GetSecondPath() const override { return fSecondPath; }
  int32 GetKind() const override { return fKind; }
  const int16& GetResult() const override { return fResult; }
  bool16 GetFlag() const override { return fFlag; }
  int32 GetInt() const override { return fExtra; }

 private:
  RvString fDocPath;
  RvString fSecondPath;
  int32 fKind = 0;
  // Reads 1 until SetResult is called, whereas the other numbers start at 0.
  int16 fResult = 1;
  int16 fFlag = kFalse;
  int32 fExtra = 0;
};

}  // namespace

QUIRE_IMPLEMENTATION(RecoverDocumentCmdData, kRecoverDocumentCmdDataImpl);
