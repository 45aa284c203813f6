// The save-preview preference of the session and of each document, and the data of the
// command that sets the session's. A document's starts from the session's values.
#include "documents/IDocSavePrefs.h"
#include "documents/IDocSavePrefsCmdData.h"
#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IRvStream.h"
#include "vellora/ObjectModel.h"
#include "vellora/Preferences.h"

namespace {

constexpr ImplementationID kDocSavePrefsImpl{0xe64};
constexpr ImplementationID kDocSavePrefsCmdDataImpl{0xe65};

class DocSavePrefs : public CRvUnknown<IDocSavePrefs> {
 public:
  explicit DocSavePrefs(IRvUnknown* boss) : CRvUnknown(boss) { CopySessionValues(); }

  void SetPreviewValue1(int32 value) override { Set(fValue1, value); }
  int32 GetPreviewValue1() const override { return fValue1; }
  void SetPreviewValue3(int16 value) override { Set(fValue3, value); }
  int16 GetPreviewValue3() const override { return fValue3; }
  void SetPreviewValue2(int32 value) override { Set(fValue2, value); }
  int32 GetPreviewValue2() const override { return fValue2; }

  // Value 3 is stored widened to 32 bits; a damaged stream changes nothing.
  void ReadWrite(IRvStream* stream, const ImplementationID&) override {
    int32 value3 = fValue3;
    int32 value1 = fValue1;
    int32 value2 = fValue2;
    stream->XferInt32(value3);
    stream->XferInt32(value1);
    stream->XferInt32(value2);
    if (!stream->IsReading() || stream->GetError() != 0) return;
    fValue3 = static_cast<int16>(value3 & 0xffff);
    fValue1 = value1;
    fValue2 = value2;
  }

 private:
  template <class V>
  void Set(V& field, V value) {
    if (field == value) return;
    PreDirty(kDocSavePrefsImpl);
    field = value;
  }

  // Plain copies: a new document workspace is no change to mark.
  void CopySessionValues() {
    if (GetClass(fBoss) != kDocWorkspaceBoss) return;
    InterfacePtr<IDocSavePrefs> session(QuerySessionPreferences<IDocSavePrefs>());
    if (!session || session.get() == this) return;
    fValue1 = session->GetPreviewValue1();
    fValue2 = session->GetPreviewValue2();
  }

  int32 fValue1 = 1;
  int32 fValue2 = 1;
  int16 fValue3 = 1;
};

}  // namespace

QUIRE_PERSISTENT_IMPLEMENTATION(DocSavePrefs, kDocSavePrefsImpl);

namespace {

class DocSavePrefsCmdData : public CRvUnknown<IDocSavePrefsCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetLeadingValue(int32 value) override { fLeading = value; }
  int32 GetLeadingValue() const override { return fLeading; }
  void SetValue1(int32 value) override { fValue1 = value; }
  int32 GetValue1() const override { return fValue1; }
  void SetValue2(int32 value) override { fValue2 = value; }
  int32 GetValue2() const override { return fValue2; }
  void SetValue3(int16 value) override { fValue3 = value; }
  int16 GetValue3() const override { return fValue3; }

 private:
  int32 fLeading = 0;
  int32 fValue1 = -1;
  int32 fValue2 = -1;
  int16 fValue3 = -1;
};

}  // namespace

QUIRE_IMPLEMENTATION(DocSavePrefsCmdData, kDocSavePrefsCmdDataImpl);
