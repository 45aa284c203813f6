// Stand-ins for the host services that optimizing a document calls: master pages and
// XML tags. They keep no layout of their own: they answer what a test set and record
// what they are asked.
#include "vellora/CRvUnknown.h"
#include "vellora/Command.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IMasterPageUtils.h"
#include "vellora/ISession.h"
#include "vellora/IXMLTagUtils.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/OptimizeServices.h"

namespace {

// Answers the calls that optimizing makes about master pages and XML tags, and keeps the values
// tests set next to the records of those calls. Both sit in fields of objects on the utilities
// boss, so the commands and the vlhost functions reach the same object through the two Current
// functions. A test sets its answers before the optimization runs and reads the records
// afterwards. When no such object is found, setters do nothing and readers answer an empty list or
// 0.
constexpr ImplementationID kMasterPageUtilsImpl{0xf1503};
constexpr ImplementationID kDeleteMasterPagesCmdImpl{0xf1504};
constexpr ImplementationID kXMLElementUtilsImpl{0xf1505};
constexpr ImplementationID kXMLTagUtilsImpl{0xf1506};

class MasterPageUtils : public CRvUnknown<IMasterPageUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  UIDList GetUnusedMasterPages(IRvUnknown* document) override {
    // The list is bound to the document's database because fUnused holds bare UIDs, which name an
    // object only together with a database.
    UIDList pages(GetDataBase(document));
    for (UID uid : fUnused) pages.Append(uid);
    return pages;
  }

  std::vector<UID> fUnused;
  // One entry per command run, in order: a run on pages 3 and 5, then one on 8, gives {{3, 5},
  // {8}}.
  std::vector<std::vector<UID>> fDeleted;
};
VL_HOST_IMPLEMENTATION(MasterPageUtils, kMasterPageUtilsImpl);

MasterPageUtils* CurrentMasterPageUtils() {
  // The utilities boss lives as long as its host, so the object outlives the reference.
  InterfacePtr<IMasterPageUtils> utils(static_cast<IMasterPageUtils*>(UtilsBoss::QueryUtils(kMasterPageUtilsIID)));
  return static_cast<MasterPageUtils*>(utils.get());
}

class DeleteMasterPagesCmd : public Command {
 public:
  explicit DeleteMasterPagesCmd(IRvUnknown* boss) : Command(boss) {}

 protected:
  RvString* CreateName() override { return new RvString("Delete Master Pages", RvString::kNoTranslate); }
  // Removes nothing from the database and leaves fUnused alone, so GetUnusedMasterPages still
  // lists the same pages after the command ran.
  void Do() override {
    MasterPageUtils* utils = CurrentMasterPageUtils();
    if (!utils) return;
    std::vector<UID> pages;
    const UIDList& list = GetItemListReference();
    for (int32 i = 0; i < list.Length(); ++i) pages.push_back(list.At(i));
    utils->fDeleted.push_back(std::move(pages));
  }
};
VL_HOST_IMPLEMENTATION(DeleteMasterPagesCmd, kDeleteMasterPagesCmdImpl);

class XMLElementUtils : public CRvUnknown<IXMLElementUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  UIDRef GetRootElement(IDataBase* db) override { return db ? UIDRef(db, db->GetRootUID()) : UIDRef::gNull; }
};
VL_HOST_IMPLEMENTATION(XMLElementUtils, kXMLElementUtilsImpl);

class XMLTagUtils : public CRvUnknown<IXMLTagUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  ErrorCode RemoveUnusedTags(const UIDRef&) override {
    // Counted before the result is looked at, so calls set to fail count too.
    ++fRemovals;
    // A failure is both returned and set globally; success leaves a global error set earlier in
    // place.
    if (fResult != kSuccess) ErrorUtils::RvSetGlobalErrorCode(fResult);
    return fResult;
  }

  ErrorCode fResult = kSuccess;
  int32 fRemovals = 0;
};
VL_HOST_IMPLEMENTATION(XMLTagUtils, kXMLTagUtilsImpl);

XMLTagUtils* CurrentXMLTagUtils() {
  InterfacePtr<IXMLTagUtils> utils(static_cast<IXMLTagUtils*>(UtilsBoss::QueryUtils(kXMLTagUtilsIID)));
  return static_cast<XMLTagUtils*>(utils.get());
}

}  // namespace

namespace vlhost {

void SetUnusedMasterPages(const std::vector<UID>& pages) {
  if (MasterPageUtils* utils = CurrentMasterPageUtils()) utils->fUnused = pages;
}

std::vector<std::vector<UID>> DeletedMasterPages() {
  MasterPageUtils* utils = CurrentMasterPageUtils();
  return utils ? utils->fDeleted : std::vector<std::vector<UID>>();
}

void SetXMLTagRemovalResult(ErrorCode result) {
  if (XMLTagUtils* utils = CurrentXMLTagUtils()) utils->fResult = result;
}

int32 CountXMLTagRemovals() {
  XMLTagUtils* utils = CurrentXMLTagUtils();
  return utils ? utils->fRemovals : 0;
}

}  // namespace vlhost
