// Stories: a document's story list, text frames, a story's text with its attribute runs
// and their summaries, and the commands that make a story and apply attributes to text,
// calling the hooks of the attribute classes and of the swatches applied.
#include <algorithm>
#include <vector>

#include "vellora/AttributeBossUtilities.h"
#include "vellora/AttributeClasses.h"
#include "vellora/CmdUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/Command.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IAttributePrePost.h"
#include "vellora/IDataBase.h"
#include "vellora/INewStoryCmdData.h"
#include "vellora/IRenderingObjectApplyAction.h"
#include "vellora/IRvStream.h"
#include "vellora/IStoryList.h"
#include "vellora/ITextAttrCmdData.h"
#include "vellora/ITextAttrCmdUtils.h"
#include "vellora/ITextAttrRuns.h"
#include "vellora/ITextAttrSummary.h"
#include "vellora/ITextFrame.h"
#include "vellora/ITextModel.h"
#include "vellora/ITextUIDAttr.h"
#include "vellora/ObjectModel.h"
#include "vellora/UIDList.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kTextModelImpl{0xf1e0d};
constexpr ImplementationID kTextAttrRunsImpl{0xf1e0e};
constexpr ImplementationID kTextAttrSummaryImpl{0xf1e0f};
constexpr ImplementationID kTextAttrCmdDataImpl{0xf1e10};
constexpr ImplementationID kApplyTextAttrCmdImpl{0xf1e11};
constexpr ImplementationID kTextAttrCmdUtilsImpl{0xf1e12};
constexpr ImplementationID kTextFrameImpl{0xf1e13};
constexpr ImplementationID kStoryListImpl{0xf1e14};
constexpr ImplementationID kNewStoryCmdImpl{0xf1e15};
constexpr ImplementationID kNewStoryCmdDataImpl{0xf1e16};

// The smallest stored run: its length and an empty attribute count.
constexpr int32 kMinStoredRunBytes = 8;

template <class I>
InterfacePtr<I> InstantiateAs(IDataBase* db, UID uid, RvIID iid = I::kDefaultIID) {
  return InterfacePtr<I>(db && uid.IsValid() ? static_cast<I*>(db->Instantiate(uid, iid)) : nullptr);
}

struct Run {
  int32 length = 0;
  AttributeBossList attributes;
};

// Each attribute of `from` in place of the run's own of its class.
bool ApplyInto(AttributeBossList& into, const AttributeBossList& from) {
  bool changed = false;
  for (int32 n = 0; n < from.CountBossIDs(); ++n) {
    InterfacePtr<IRvUnknown> theirs(from.QueryBossN(n, kRvUnknownIID));
    InterfacePtr<IRvUnknown> mine(into.QueryByClassID(from.GetClassN(n), kRvUnknownIID));
    if (mine && AttributeBossUtilities::AttrIsEqual(mine.get(), theirs.get())) continue;
    InterfacePtr<IRvUnknown> copy(AttributeBossUtilities::AttrDuplicate(theirs.get(), kRvUnknownIID));
    if (!copy) continue;
    into.ApplyAttribute(copy.get(), from.GetClassN(n));
    changed = true;
  }
  return changed;
}

class TextModel : public CRvUnknown<ITextModel> {
 public:
  using CRvUnknown::CRvUnknown;

  const RvString& GetText() const override { return fText; }
  int32 GetLength() const override { return fText.CharCount(); }
  UID GetFrame() const override { return fFrame; }
  void Initialize(const RvString& text, UID frame) override {
    PreDirty();
    fText = text;
    fFrame = frame;
    fRuns.clear();
    if (!fText.IsEmpty()) fRuns.push_back({fText.CharCount(), {}});
  }
  int32 CountRuns() const override { return static_cast<int32>(fRuns.size()); }
  int32 GetRunLength(int32 n) const override { return InRange(n) ? fRuns[n].length : 0; }
  const AttributeBossList& GetRunAttributes(int32 n) const override {
    static const AttributeBossList kNone;
    return InRange(n) ? fRuns[n].attributes : kNone;
  }
  void ApplyAttributes(int32 start, int32 length, const AttributeBossList& attributes) override {
    if (start < 0 || length <= 0 || start > GetLength() - length || attributes.CountBossIDs() == 0) return;
    std::vector<Run> runs = fRuns;
    const size_t first = Split(runs, start);
    const size_t last = Split(runs, start + length);
    bool changed = false;
    for (size_t r = first; r < last; ++r) changed = ApplyInto(runs[r].attributes, attributes) || changed;
    if (!changed) return;
    PreDirty();
    fRuns = Merge(std::move(runs));
  }
  void ReadWrite(IRvStream* stream, const ImplementationID&) override {
    fText.ReadWrite(stream);
    stream->XferReference(fFrame);
    int32 count = CountRuns();
    stream->XferCount(count, kMinStoredRunBytes);
    if (!stream->IsReading()) {
      for (Run& run : fRuns) {
        stream->XferInt32(run.length);
        run.attributes.ReadWrite(stream);
      }
      return;
    }
    fRuns.clear();
    int64 covered = 0;
    for (int32 i = 0; i < count && stream->GetStreamState() < kStreamStateBad; ++i) {
      Run run;
      stream->XferInt32(run.length);
      covered += run.length;
      if (run.length < 1 || covered > GetLength()) return Damaged(stream);
      run.attributes.ReadWrite(stream);
      fRuns.push_back(std::move(run));
    }
    if (stream->GetStreamState() < kStreamStateBad && covered != GetLength()) Damaged(stream);
  }

 private:
  bool InRange(int32 n) const { return n >= 0 && n < CountRuns(); }
  // Runs that do not hold together leave the story without text rather than half of it.
  void Damaged(IRvStream* stream) {
    fRuns.clear();
    fText = RvString();
    stream->SetError(kStreamBadData);
  }
  // The index of the run that starts at pos, splitting the one that spans it.
  static size_t Split(std::vector<Run>& runs, int32 pos) {
    int32 at = 0;
    for (size_t r = 0; r < runs.size(); ++r) {
      if (at == pos) return r;
      if (pos < at + runs[r].length) {
        Run tail{at + runs[r].length - pos, runs[r].attributes};
        runs[r].length = pos - at;
        runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(r) + 1, std::move(tail));
        return r + 1;
      }
      at += runs[r].length;
    }
    return runs.size();
  }
  static std::vector<Run> Merge(std::vector<Run> runs) {
    std::vector<Run> merged;
    for (Run& run : runs) {
      if (!merged.empty() && merged.back().attributes.IsEqual(run.attributes))
        merged.back().length += run.length;
      else
        merged.push_back(std::move(run));
    }
    return merged;
  }

  RvString fText;
  UID fFrame = kInvalidUID;
  std::vector<Run> fRuns;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(TextModel, kTextModelImpl);

// The run index and the run's start of a position.
bool FindRun(const ITextModel* model, int32 pos, int32& index, int32& runStart) {
  int32 at = 0;
  for (int32 n = 0; n < model->CountRuns(); ++n) {
    if (pos < at + model->GetRunLength(n)) {
      index = n;
      runStart = at;
      return true;
    }
    at += model->GetRunLength(n);
  }
  return false;
}

class TextAttrRuns : public CRvUnknown<ITextAttrRuns> {
 public:
  using CRvUnknown::CRvUnknown;
  IRvUnknown* QueryRunAttribute(int32 pos, int32 end, ClassID cls, int32& runLength) const override {
    runLength = 1;
    InterfacePtr<ITextModel> model(this, kTextModelIID);
    int32 n = 0, at = 0;
    if (!model || !FindRun(model.get(), pos, n, at)) return nullptr;
    end = std::min(end, model->GetLength());
    InterfacePtr<IRvUnknown> found(model->GetRunAttributes(n).QueryByClassID(cls, kRvUnknownIID));
    // The value stays over the following runs that carry an equal one (or none alike).
    int32 stop = at + model->GetRunLength(n);
    for (int32 next = n + 1; next < model->CountRuns() && stop < end; ++next) {
      InterfacePtr<IRvUnknown> theirs(model->GetRunAttributes(next).QueryByClassID(cls, kRvUnknownIID));
      const bool same = found ? AttributeBossUtilities::AttrIsEqual(found.get(), theirs.get()) : !theirs;
      if (!same) break;
      stop += model->GetRunLength(next);
    }
    runLength = std::max(1, std::min(stop, end) - pos);
    return found.forget();
  }
};
VL_HOST_IMPLEMENTATION(TextAttrRuns, kTextAttrRunsImpl);

class TextAttrSummary : public CRvUnknown<ITextAttrSummary> {
 public:
  using CRvUnknown::CRvUnknown;
  ~TextAttrSummary() { Clear(); }

  bool16 IsAvailable() const override { return fAvailable; }
  int32 CountValues(ClassID cls) const override {
    int32 count = 0;
    for (const Value& v : fValues) count += v.cls == cls ? 1 : 0;
    return count;
  }
  IRvUnknown* QueryValue(int32 index, ClassID cls, RvIID iid) const override {
    for (const Value& v : fValues)
      if (v.cls == cls && index-- == 0) return v.attr->QueryInterface(iid);
    return nullptr;
  }
  void Summarize(const ITextModel* model, int32 start, int32 length) override {
    Clear();
    fAvailable = kFalse;
    if (!model || start < 0 || length <= 0 || start > model->GetLength() - length) return;
    int32 at = 0;
    for (int32 n = 0; n < model->CountRuns(); at += model->GetRunLength(n), ++n) {
      if (at + model->GetRunLength(n) <= start || at >= start + length) continue;
      const AttributeBossList& attrs = model->GetRunAttributes(n);
      for (int32 a = 0; a < attrs.CountBossIDs(); ++a) {
        InterfacePtr<IRvUnknown> attr(attrs.QueryBossN(a, kRvUnknownIID));
        const ClassID cls = attrs.GetClassN(a);
        const bool known = std::any_of(fValues.begin(), fValues.end(), [&](const Value& v) {
          return v.cls == cls && AttributeBossUtilities::AttrIsEqual(v.attr, attr.get());
        });
        if (!known) fValues.push_back({cls, AttributeBossUtilities::AttrDuplicate(attr.get(), kRvUnknownIID)});
      }
    }
    fAvailable = kTrue;
  }

 private:
  struct Value {
    ClassID cls;
    IRvUnknown* attr;
  };
  void Clear() {
    for (Value& v : fValues)
      if (v.attr) v.attr->Release();
    fValues.clear();
  }
  bool16 fAvailable = kFalse;
  std::vector<Value> fValues;
};
VL_HOST_IMPLEMENTATION(TextAttrSummary, kTextAttrSummaryImpl);

class TextAttrCmdData : public CRvUnknown<ITextAttrCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  void Set(const UIDRef& story, int32 start, int32 length) override {
    fStory = story;
    fStart = start;
    fLength = length;
  }
  const UIDRef& GetStory() const override { return fStory; }
  int32 GetStart() const override { return fStart; }
  int32 GetLength() const override { return fLength; }
  AttributeBossList* GetAttributeList() override { return &fAttributes; }

 private:
  UIDRef fStory;
  int32 fStart = 0;
  int32 fLength = 0;
  AttributeBossList fAttributes;
};
VL_HOST_IMPLEMENTATION(TextAttrCmdData, kTextAttrCmdDataImpl);

InterfacePtr<ITextAttrSummary> SummaryOf(const ITextModel* model, int32 start, int32 length) {
  InterfacePtr<ITextAttrSummary> summary(::CreateObject<ITextAttrSummary>(kTextAttrSummaryBoss));
  if (summary) summary->Summarize(model, start, length);
  return summary;
}

int32 TextTargetOfColor(ClassID cls) {
  for (int32 t = 0; t < kTextPaintTargetCount; ++t)
    if (kTextColorAttrBoss[t] == cls) return t;
  return -1;
}

// Applies the attributes to the range: the classes' hooks before and after, then the
// hooks of the swatches that text colors now name.
class ApplyTextAttrCmd : public Command {
 public:
  using Command::Command;

 protected:
  void SetUpTarget() override {
    InterfacePtr<ITextAttrCmdData> data(fBoss, kTextAttrCmdDataIID);
    if (data && data->GetStory().GetDataBase()) SetTarget(data->GetStory().GetDataBase());
  }
  RvString* CreateName() override { return new RvString("Apply Text Attributes", RvString::kNoTranslate); }
  void Do() override {
    InterfacePtr<ITextAttrCmdData> data(fBoss, kTextAttrCmdDataIID);
    IDataBase* db = data ? data->GetStory().GetDataBase() : nullptr;
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(db, data ? data->GetStory().GetUID() : kInvalidUID));
    if (!model) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    const int32 start = data->GetStart(), length = data->GetLength();
    if (start < 0 || length <= 0 || start > model->GetLength() - length) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    // The hooks work on the list's own objects, so that a change they make is applied.
    const AttributeBossList& attributes = *data->GetAttributeList();
    std::vector<InterfacePtr<IRvUnknown>> attrs;
    for (int32 n = 0; n < attributes.CountBossIDs(); ++n) attrs.emplace_back(attributes.QueryBossN(n, kRvUnknownIID));
    for (const auto& attr : attrs)
      if (InterfacePtr<IAttributePrePost> hook(attr, kAttributePrePostIID); hook) hook->PreProcessText(model.get(), start, length);
    model->ApplyAttributes(start, length, attributes);
    for (const auto& attr : attrs) {
      InterfacePtr<IAttributePrePost> hook(attr, kAttributePrePostIID);
      if (!hook) continue;
      InterfacePtr<ITextAttrSummary> summary(SummaryOf(model.get(), start, length));
      hook->PostProcessText(model.get(), start, length, summary.get());
    }
    for (const auto& attr : attrs) {
      const ClassID cls = ::GetClass(attr.get());
      InterfacePtr<ITextUIDAttr> swatch(attr, kTextUIDAttrIID);
      if (TextTargetOfColor(cls) < 0 || !swatch) continue;
      InterfacePtr<IRenderingObjectApplyAction> action(
          InstantiateAs<IRenderingObjectApplyAction>(db, swatch->GetUID(), kRenderingObjectApplyActionIID));
      if (!action) continue;
      InterfacePtr<ITextAttrSummary> summary(SummaryOf(model.get(), start, length));
      action->ApplyToText(model.get(), start, length, cls, summary.get());
    }
  }
};
VL_HOST_IMPLEMENTATION(ApplyTextAttrCmd, kApplyTextAttrCmdImpl);

class TextAttrCmdUtils : public CRvUnknown<ITextAttrCmdUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  ICommand* CreateApplyTextAttrListCmd(const IRvUnknown* textModel, int32 start, int32 length, RvIID,
                                       const boost::shared_ptr<AttributeBossList>& attributes) const override {
    if (!attributes) return nullptr;
    InterfacePtr<ICommand> cmd(NewCommand(textModel, start, length));
    InterfacePtr<ITextAttrCmdData> data(cmd, kTextAttrCmdDataIID);
    if (!data) return nullptr;
    *data->GetAttributeList() = *attributes;
    return cmd.forget();
  }
  ICommand* CreateApplyTextAttrCmd(const IRvUnknown* textModel, int32 start, int32 length, const IRvUnknown* attr,
                                   RvIID) const override {
    if (AttributeBossUtilities::GetValueKind(attr) == AttributeBossUtilities::kNoValue) return nullptr;
    InterfacePtr<ICommand> cmd(NewCommand(textModel, start, length));
    InterfacePtr<ITextAttrCmdData> data(cmd, kTextAttrCmdDataIID);
    if (!data) return nullptr;
    data->GetAttributeList()->ApplyAttribute(attr, kInvalidClass);
    return cmd.forget();
  }

 private:
  static ICommand* NewCommand(const IRvUnknown* textModel, int32 start, int32 length) {
    InterfacePtr<ITextModel> model(textModel, kTextModelIID);
    IDataBase* db = ::GetDataBase(model.get());
    if (!model || !db || start < 0 || length <= 0 || start > model->GetLength() - length) return nullptr;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kApplyTextAttrCmdBoss));
    InterfacePtr<ITextAttrCmdData> data(cmd, kTextAttrCmdDataIID);
    if (!data) return nullptr;
    data->Set(UIDRef(db, ::GetUID(model.get())), start, length);
    return cmd.forget();
  }
};
VL_HOST_IMPLEMENTATION(TextAttrCmdUtils, kTextAttrCmdUtilsImpl);

class TextFrame : public CRvUnknown<ITextFrame> {
 public:
  using CRvUnknown::CRvUnknown;
  UID GetStory() const override { return fStory; }
  void SetStory(UID story) override {
    if (story == fStory) return;
    PreDirty();
    fStory = story;
  }
  void ReadWrite(IRvStream* stream, const ImplementationID&) override { stream->XferReference(fStory); }

 private:
  UID fStory = kInvalidUID;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(TextFrame, kTextFrameImpl);

// The document owns its stories through this list.
class StoryList : public CRvUnknown<IStoryList> {
 public:
  using CRvUnknown::CRvUnknown;
  int32 GetCount() const override { return static_cast<int32>(fStories.size()); }
  UID GetNthStory(int32 n) const override { return n >= 0 && n < GetCount() ? fStories[n] : kInvalidUID; }
  void Append(UID story) override {
    if (!story.IsValid() || std::find(fStories.begin(), fStories.end(), story) != fStories.end()) return;
    PreDirty();
    fStories.push_back(story);
  }
  void ReadWrite(IRvStream* stream, const ImplementationID&) override {
    int32 count = GetCount();
    stream->XferCount(count, 4);
    if (stream->IsReading()) fStories.assign(count > 0 ? count : 0, kInvalidUID);
    for (UID& story : fStories) stream->XferObject(story);
  }

 private:
  std::vector<UID> fStories;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(StoryList, kStoryListImpl);

class NewStoryCmdData : public CRvUnknown<INewStoryCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetText(const RvString& text) override { fText = text; }
  const RvString& GetText() const override { return fText; }

 private:
  RvString fText;
};
VL_HOST_IMPLEMENTATION(NewStoryCmdData, kNewStoryCmdDataImpl);

// A story for the text frame of its item list, listed with the document's stories.
class NewStoryCmd : public Command {
 public:
  using Command::Command;

 protected:
  void SetUpTarget() override {
    if (GetItemList()->GetDataBase()) SetTarget(GetItemList()->GetDataBase());
  }
  RvString* CreateName() override { return new RvString("New Story", RvString::kNoTranslate); }
  void Do() override {
    InterfacePtr<INewStoryCmdData> data(fBoss, kNewStoryCmdDataIID);
    IDataBase* db = GetItemList()->GetDataBase();
    const UID frameUID = GetItemList()->IsEmpty() ? kInvalidUID : GetItemList()->First();
    InterfacePtr<ITextFrame> frame(InstantiateAs<ITextFrame>(db, frameUID));
    InterfacePtr<IStoryList> stories(db ? InstantiateAs<IStoryList>(db, db->GetRootUID()) : InterfacePtr<IStoryList>());
    if (!data || !frame || !stories) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    const UID story = db->NewUID(kStoryBoss);
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(db, story));
    if (!model) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    model->Initialize(data->GetText(), frameUID);
    stories->Append(story);
    frame->SetStory(story);
    SetItemList(UIDList(db, story));
  }
};
VL_HOST_IMPLEMENTATION(NewStoryCmd, kNewStoryCmdImpl);

}  // namespace
