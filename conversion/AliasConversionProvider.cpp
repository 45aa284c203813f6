// The conversion provider that turns the renumberings announced by every provider into
// conversion steps: one step per distinct pair of versions, which converts a renumbered
// class or implementation item by item and answers its new ID.
#include "conversion/IAliasConversionData.h"
#include "conversion/IConversionMgr.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CConversionProvider.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/InterfacePtr.h"
#include "vellora/StreamUtil.h"

namespace {

constexpr ImplementationID kAliasConversionProviderImpl{0x1071f};

class AliasConversionProvider : public CConversionProvider {
 public:
  explicit AliasConversionProvider(IRvUnknown* boss) : CConversionProvider(kInvalidPlugin, boss) {
    // Both live and die with the same boss: no counted reference to it is kept.
    InterfacePtr<IAliasConversionData> data(this, kAliasConversionDataIID);
    fData = data.get();
  }

  int32 CountConversions() override { return fData ? fData->CountSteps() : 0; }
  void GetNthConversion(int32 n, VersionID& from, VersionID& to) override {
    if (IsStep(n)) fData->GetNthStep(n, from, to);
  }
  bool16 DoesConversionRenumberClass(int32 n) override {
    return IsStep(n) ? fData->DoesStepRenumberClass(n) : kFalse;
  }
  bool16 DoesConversionRenumberImplementation(int32 n) override {
    return IsStep(n) ? fData->DoesStepRenumberImplementation(n) : kFalse;
  }

  int32 CheckImplementationConversion(const ImplementationID& tag, const ClassID&, int32 n) override {
    const ImplementationID alias = ImplementationAlias(tag, n);
    return alias.IsValid() && alias != tag ? kConverted : kNotConverted;
  }
  int32 CheckClassConversion(const ClassID& cls, const ImplementationID&, int32 n) override {
    const ClassID alias = ClassAlias(cls, n);
    return alias.IsValid() && alias != cls ? kConverted : kNotConverted;
  }

  ImplementationID ConvertImplementationData(const ImplementationID& tag, const ClassID&, int32 n, int32 length,
                                             IRvStream* in, IRvStream* out, int32) override {
    // A step that is not there (a stale index) changes nothing.
    if (!IsStep(n)) return CopyUnchanged(tag, length, in, out);
    VersionID from;
    VersionID to;
    GetNthConversion(n, from, to);
    InterfacePtr<IConversionMgr> mgr = QueryConversionMgr();
    if (!mgr) return CopyUnchanged(tag, length, in, out);
    mgr->ConvertImplementationContent(tag, from, length, in, out);
    return ImplementationAlias(tag, n);
  }

  ClassID ConvertClassData(const ClassID& cls, const ImplementationID& enclosing, int32 n, int32 length,
                           IRvStream* in, IRvStream* out, int32) override {
    if (!IsStep(n)) return CopyUnchanged(cls, length, in, out);
    VersionID from;
    VersionID to;
    GetNthConversion(n, from, to);
    InterfacePtr<IConversionMgr> mgr = QueryConversionMgr();
    if (!mgr) return CopyUnchanged(cls, length, in, out);
    mgr->ConvertClassContent(cls, from, enclosing.IsValid() ? kTrue : kFalse, length, in, out);
    return ClassAlias(cls, n);
  }

 private:
  bool IsStep(int32 n) const { return fData && n >= 0 && n < fData->CountSteps(); }

  // The new ID of the step's renumbering; 0 for none (or no such step).
  ClassID ClassAlias(const ClassID& cls, int32 n) {
    if (!IsStep(n)) return kInvalidClass;
    VersionID from;
    VersionID to;
    fData->GetNthStep(n, from, to);
    return fData->GetClassAlias(cls, from, to);
  }
  ImplementationID ImplementationAlias(const ImplementationID& impl, int32 n) {
    if (!IsStep(n)) return kInvalidImpl;
    VersionID from;
    VersionID to;
    fData->GetNthStep(n, from, to);
    return fData->GetImplementationAlias(impl, from, to);
  }

  template <class ID>
  static ID CopyUnchanged(const ID& id, int32 length, IRvStream* in, IRvStream* out) {
    if (in && out && length > 0) StreamUtil::CopyData(in, out, length);
    return id;
  }

  static InterfacePtr<IConversionMgr> QueryConversionMgr() {
    ISession* session = GetExecutionContextSession();
    if (!session) return {};
    return InterfacePtr<IConversionMgr>(session, kConversionMgrIID);
  }

  IAliasConversionData* fData = nullptr;
};

}  // namespace

QUIRE_IMPLEMENTATION(AliasConversionProvider, kAliasConversionProviderImpl);
