// The session's selection, page items of one document or a range of one story, with
// the graphic attributes it has, and the utility that answers it.
#include <algorithm>
#include <vector>

#include "vellora/AttributeBossUtilities.h"
#include "vellora/AttributeClasses.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IDataBase.h"
#include "vellora/IGraphicAttributeSuite.h"
#include "vellora/IGraphicStyleDescriptor.h"
#include "vellora/ISelectionUtils.h"
#include "vellora/ISession.h"
#include "vellora/ITextAttrSummary.h"
#include "vellora/ITextModel.h"
#include "vellora/ObjectModel.h"
#include "vlhost/DataBaseJournal.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kSelectionImpl{0xf1e17};
constexpr ImplementationID kSelectionAttributeSuiteImpl{0xf1e18};
constexpr ImplementationID kSelectionUtilsImpl{0xf1e19};

bool IsOpen(IDataBase* db) {
  if (!db) return false;
  const std::vector<IDataBase*> open = vlhost::OpenDataBases();
  return std::find(open.begin(), open.end(), db) != open.end();
}

class Selection : public CRvUnknown<ISelection> {
 public:
  using CRvUnknown::CRvUnknown;

  // A selection in a database that has closed since is no selection.
  bool16 IsEmpty() const override {
    Forget();
    return fItems.IsEmpty() && !fStory.GetUID().IsValid();
  }
  bool16 IsTextSelection() const override {
    Forget();
    return fStory.GetUID().IsValid();
  }
  const UIDList& GetItems() const override {
    Forget();
    return fItems;
  }
  const UIDRef& GetStory() const override {
    Forget();
    return fStory;
  }
  int32 GetTextStart() const override { return fStart; }
  int32 GetTextLength() const override { return fLength; }
  IDataBase* GetDataBase() const override {
    Forget();
    return fStory.GetUID().IsValid() ? fStory.GetDataBase() : fItems.GetDataBase();
  }
  void SelectItems(const UIDList& items) override {
    Deselect();
    fItems = items;
  }
  void SelectText(const UIDRef& story, int32 start, int32 length) override {
    Deselect();
    fStory = story;
    fStart = start;
    fLength = length;
  }
  void Deselect() override {
    fItems = UIDList();
    fStory = UIDRef();
    fStart = fLength = 0;
  }

 private:
  void Forget() const {
    IDataBase* db = fStory.GetUID().IsValid() ? fStory.GetDataBase() : fItems.GetDataBase();
    if (db && !IsOpen(db)) const_cast<Selection*>(this)->Deselect();
  }
  UIDList fItems;
  UIDRef fStory;
  int32 fStart = 0;
  int32 fLength = 0;
};
VL_HOST_IMPLEMENTATION(Selection, kSelectionImpl);

// The text paint class of the same target as a page item's paint class, or the class itself.
ClassID TextClassOf(ClassID cls) {
  for (int32 t = 0; t < kTextPaintTargetCount; ++t) {
    if (cls == kItemColorAttrBoss[t]) return kTextColorAttrBoss[t];
    if (cls == kItemTintAttrBoss[t]) return kTextTintAttrBoss[t];
    if (cls == kItemFlagAttrBoss[t]) return kTextFlagAttrBoss[t];
  }
  return cls;
}

class SelectionAttributeSuite : public CRvUnknown<IGraphicAttributeSuite> {
 public:
  using CRvUnknown::CRvUnknown;

  IRvUnknown* QueryAttribute(int32 which, ClassID cls, RvIID iid) override {
    InterfacePtr<ISelection> selection(this, kSelectionIID);
    if (!selection || selection->IsEmpty()) return nullptr;
    if (selection->IsTextSelection()) return which == 0 ? QueryValue(0, cls, iid) : nullptr;
    const UIDList& items = selection->GetItems();
    if (which < 0 || which >= items.Length()) return nullptr;
    InterfacePtr<IGraphicStyleDescriptor> style(Style(items.GetDataBase(), items[which]));
    return style ? style->QueryAttribute(cls, iid) : nullptr;
  }
  int32 CountValues(ClassID cls) override { return static_cast<int32>(Values(cls).size()); }
  IRvUnknown* QueryValue(int32 index, ClassID cls, RvIID iid) override {
    const std::vector<InterfacePtr<IRvUnknown>> values = Values(cls);
    return index >= 0 && index < static_cast<int32>(values.size()) ? values[index]->QueryInterface(iid) : nullptr;
  }

 private:
  static InterfacePtr<IGraphicStyleDescriptor> Style(IDataBase* db, UID item) {
    return InterfacePtr<IGraphicStyleDescriptor>(
        db ? static_cast<IGraphicStyleDescriptor*>(db->Instantiate(item, kGraphicStyleDescriptorIID)) : nullptr);
  }
  // The different values of the class in selection order; for text, those of the range.
  std::vector<InterfacePtr<IRvUnknown>> Values(ClassID cls) const {
    std::vector<InterfacePtr<IRvUnknown>> values;
    InterfacePtr<ISelection> selection(this, kSelectionIID);
    if (!selection || selection->IsEmpty()) return values;
    if (selection->IsTextSelection()) {
      const UIDRef& story = selection->GetStory();
      InterfacePtr<ITextModel> model(static_cast<ITextModel*>(story.GetDataBase()->Instantiate(story.GetUID(), kTextModelIID)));
      InterfacePtr<ITextAttrSummary> summary(::CreateObject<ITextAttrSummary>(kTextAttrSummaryBoss));
      if (!model || !summary) return values;
      summary->Summarize(model.get(), selection->GetTextStart(), selection->GetTextLength());
      const ClassID textClass = TextClassOf(cls);
      for (int32 n = 0; n < summary->CountValues(textClass); ++n)
        values.emplace_back(summary->QueryValue(n, textClass, kRvUnknownIID));
      return values;
    }
    const UIDList& items = selection->GetItems();
    for (int32 i = 0; i < items.Length(); ++i) {
      InterfacePtr<IGraphicStyleDescriptor> style(Style(items.GetDataBase(), items[i]));
      InterfacePtr<IRvUnknown> value(style ? style->QueryAttribute(cls, kRvUnknownIID) : nullptr);
      if (!value) continue;
      const bool known = std::any_of(values.begin(), values.end(), [&](const InterfacePtr<IRvUnknown>& v) {
        return AttributeBossUtilities::AttrIsEqual(v.get(), value.get());
      });
      if (!known) values.push_back(std::move(value));
    }
    return values;
  }
};
VL_HOST_IMPLEMENTATION(SelectionAttributeSuite, kSelectionAttributeSuiteImpl);

class SelectionUtils : public CRvUnknown<ISelectionUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  ISelection* GetActiveSelection() const override {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<ISelection> selection(session, kSelectionIID);
    return selection.get();
  }
  IRvUnknown* QuerySuite(RvIID suite) const override {
    ISelection* selection = GetActiveSelection();
    return selection ? selection->QueryInterface(suite) : nullptr;
  }
};
VL_HOST_IMPLEMENTATION(SelectionUtils, kSelectionUtilsImpl);

}  // namespace
