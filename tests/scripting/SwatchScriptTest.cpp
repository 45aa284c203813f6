// The script object on every swatch of a real document: its class for each kind of
// swatch, found again when the document is opened again, the mark its type change
// leaves, both of its record's stream functions, and undo of a type change.
#include <gtest/gtest.h>

#include <algorithm>

#include "plugin/ImplementationFactory.h"
#include "scripting/ScriptCodes.h"
#include "support/SaveInPlace.h"
#include "swatchutils/SwatchUtilsFixture.h"
#include "vellora/Command.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IRvStream.h"
#include "vellora/IScript.h"
#include "vellora/IShadeData.h"
#include "vlhost/Boss.h"
#include "vlhost/ObjectModel.h"

namespace {

constexpr ImplementationID kSwatchScriptImpl{0x1f42};

constexpr PluginID kTypeCmdPlugin{0xf7e30};
constexpr ImplementationID kSetTypeCmdImpl{0xf7e31};
constexpr ClassID kSetTypeCmdBoss{0xfbe31};
constexpr ScriptID kOddType = MakeScriptID("oddT");

ScriptID gNewType;

// Gives the script object of every swatch of its item list a new type, as a script
// provider's change would.
class SetTypeCmd final : public Command {
 public:
  explicit SetTypeCmd(IRvUnknown* boss) : Command(boss) {}

 protected:
  void Do() override {
    const UIDList& items = GetItemListReference();
    for (int32 i = 0; i < items.Length(); ++i) {
      InterfacePtr<IScript> script(static_cast<IScript*>(items.GetDataBase()->Instantiate(items[i], kScriptIID)));
      if (script) script->SetObjectType(gNewType, ScriptInfo::RequestContext());
    }
  }
};

const ImplementationFactory* RecordOf(ImplementationID id) {
  for (const ImplementationFactory* r = ImplementationFactoryList; r; r = r->next)
    if (r->implementationID == id) return r;
  return nullptr;
}

// The object the record's functions are given: the implementation as its boss holds it.
void* ImplementationOf(IScript* script) {
  vlhost::Boss* boss = vlhost::Boss::FromUnknown(script);
  return boss ? boss->FindImplementation(kSwatchScriptImpl) : nullptr;
}

std::vector<uint8> Written(ImplReadWriteFn fn, void* object) {
  MemXferBytes buffer;
  {
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
    fn(object, out.get(), kSwatchScriptImpl);
    out->Flush();
  }
  return buffer.GetData();
}

void Read(ImplReadWriteFn fn, void* object, const std::vector<uint8>& bytes) {
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(bytes.data(), static_cast<int64>(bytes.size())));
  fn(object, in.get(), kSwatchScriptImpl);
}

class SwatchScriptTest : public swatchtest::SwatchUtilsFixture {
 protected:
  InterfacePtr<IScript> Script(UID uid) const { return Get<IScript>(uid, kScriptIID); }
  std::string Type(UID uid) const {
    InterfacePtr<IScript> script(Script(uid));
    return script ? ScriptIDText(script->GetObjectType(ScriptInfo::RequestContext())) : "(none)";
  }

  UID NewShade(const std::string& name) {
    const UID uid = db->NewUID(kShadeSwatchBoss);
    Get<IRenderingObject>(uid)->SetSwatchName(RvString(name, RvString::kNoTranslate));
    AddToList(UIDList(db, uid));
    return uid;
  }

  // A mixed ink that answers the tint test too: a base (its group) and a tint of its own.
  UID TintedMember(UID group) {
    const UID member = NewMember("Tinted member", group, {0.2, 0.2});
    Get<IColorOverrides>(member)->SetTint(50);
    return member;
  }

  // One swatch of every kind, by name, with the type each must have.
  struct Kind {
    std::string name;
    UID uid;
    const char* type;
  };
  std::vector<Kind> MakeEveryKind() {
    const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
    const UID spot = NewColor("Spot", kCMYKColorSpace, {0, 0.5, 1, 0}, kSpotColorModel);
    const UID paper = NewColor("Paper", kCMYKColorSpace, {0, 0, 0, 0});
    Get<IColorOverrides>(paper)->SetColorType(kPaperColorType);
    const UIDList mixInks(db, {AddInk("Process Cyan", 0, true), AddInk("Gold")});
    const UID group = NewMix("Group", mixInks, {0, 0}, true);
    const UID none = db->NewUID(kNoneSwatchBoss);
    AddToList(UIDList(db, none));
    return {
        {"color", red, "colr"},
        {"spot color", spot, "colr"},
        {"lab color", NewColor("Lab", kLABColorSpace, {50, 10, -10}), "colr"},
        {"paper", paper, "colr"},
        {"tint", NewTint(red, 40), "tint"},
        {"tint of a tint", NewTint(NewTint(spot, 50), 50), "tint"},
        {"mixed ink", NewMix("Mix", mixInks, {0.5, 0.25}), "MxSw"},
        {"mixed-ink group", group, "MxSg"},
        // A member names its group as its base: the mixed-ink test comes before the tint test.
        {"member of a group", NewMember("Member", group, {0.3, 0.6}), "MxSw"},
        {"member with a tint", TintedMember(group), "MxSw"},
        {"gradient", NewGradient("Gradient", {red, spot}), "grad"},
        {"shade", NewShade("Shade"), "ctbb"},
        {"none", none, "swch"},
        // A base at full strength is no tint, and with a base no color either.
        {"full tint", NewTint(red, 100), "swch"},
    };
  }

  void Reopen(const std::filesystem::path& path) {
    swatches = InterfacePtr<ISwatchList>();
    List()->CloseAllDocs();
    document = OpenDocument(path);
    ASSERT_TRUE(document);
    db = GetDataBase(document);
    workspace = document->GetDocWorkSpace().GetUID();
    swatches = InterfacePtr<ISwatchList>(At<ISwatchList>(workspace, kSwatchListIID));
  }

  void InstallSetTypeCommand() {
    std::vector<std::string> errors;
    ASSERT_TRUE(fHost.GetHost().GetObjectModel().LoadDefinitions(
        "implementation 0xf7e31 TestSetTypeCmd\nboss 0xfbe31 kTestSetTypeCmdBoss {\n  0x1001 -> 0xf7e31\n}\n",
        kTypeCmdPlugin, "settype.bosses", errors))
        << (errors.empty() ? "" : errors.front());
    InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    registry->InstallImplementation(kTypeCmdPlugin, kSetTypeCmdImpl, &ImplementationCallbacks<SetTypeCmd>::Create,
                                    &ImplementationCallbacks<SetTypeCmd>::Destroy,
                                    &ImplementationCallbacks<SetTypeCmd>::SizeOf, nullptr, nullptr, nullptr);
  }

  ErrorCode SetTypeThroughCommand(const UIDList& items, ScriptID type) {
    gNewType = type;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetTypeCmdBoss));
    if (!cmd) return kFailure;
    cmd->SetTarget(items.GetDataBase());
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd.get());
  }
};

TEST_F(SwatchScriptTest, EveryKindOfSwatchHasItsTypeAlsoWhenOpenedAgain) {
  const std::vector<Kind> kinds = MakeEveryKind();
  for (const Kind& k : kinds) {
    ASSERT_NE(k.uid, kInvalidUID) << k.name;
    EXPECT_EQ(Type(k.uid), k.type) << k.name;
  }

  // A type given by hand is not stored: the swatch is classified again when it is read.
  {
    InterfacePtr<IScript> red(Script(kinds.front().uid));
    red->SetObjectType(kOddType, ScriptInfo::RequestContext());
    EXPECT_EQ(Type(kinds.front().uid), "oddT");
  }
  const std::filesystem::path path = folder / "kinds.vldb";
  ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
  Reopen(path);
  for (const Kind& k : kinds) EXPECT_EQ(Type(k.uid), k.type) << k.name << ", opened again";
}

TEST_F(SwatchScriptTest, SettingTheTypeMarksTheObjectEvenWhenTheTypeStaysAndASaveWritesIt) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const std::filesystem::path path = folder / "dirty.vldb";
  ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
  Reopen(path);
  const UID reopened = swatches->FindSwatchByName(RvString("Red", RvString::kNoTranslate)).GetUID();
  ASSERT_NE(reopened, kInvalidUID);
  (void)red;

  InterfacePtr<IScript> script(Script(reopened));
  ASSERT_TRUE(script);
  ASSERT_FALSE(db->IsModified());
  ASSERT_FALSE(db->IsDirty(reopened, kSwatchScriptImpl));
  script->SetObjectType(script->GetObjectType(ScriptInfo::RequestContext()), ScriptInfo::RequestContext());
  EXPECT_EQ(Type(reopened), "colr");
  EXPECT_TRUE(db->IsDirty(reopened, kSwatchScriptImpl));
  EXPECT_TRUE(db->IsModified());

  ASSERT_EQ(quiretest::SaveInPlace(db), kSuccess);
  EXPECT_FALSE(db->IsDirty(reopened, kSwatchScriptImpl));
  EXPECT_FALSE(db->IsModified());
}

TEST_F(SwatchScriptTest, ThePersistenceStreamCarriesTheBaseDataAndTheSecondTheTypeAfterIt) {
  const ImplementationFactory* record = RecordOf(kSwatchScriptImpl);
  ASSERT_TRUE(record);
  ASSERT_TRUE(record->readWrite && record->secondStream);

  const UID tint = NewTint(NewColor("Red", kRGBColorSpace, {1, 0, 0}), 30);
  const UID gradient = NewGradient("Gradient", {swatches->GetBlackSwatchUID(), swatches->GetPaperSwatchUID()});
  InterfacePtr<IScript> source(Script(tint));
  source->SetTag(RvString("k", RvString::kNoTranslate), RvString("v", RvString::kNoTranslate));
  void* sourceObject = ImplementationOf(source.get());

  const std::vector<uint8> stored = Written(record->readWrite, sourceObject);
  const std::vector<uint8> full = Written(record->secondStream, sourceObject);
  ASSERT_EQ(full.size(), stored.size() + 4);
  EXPECT_TRUE(std::equal(stored.begin(), stored.end(), full.begin()));
  EXPECT_EQ(std::vector<uint8>(full.end() - 4, full.end()), (std::vector<uint8>{'t', 'n', 'i', 't'}));

  // Read into the gradient's script object: the stored form brings the tags only, the
  // complete one the type as well.
  InterfacePtr<IScript> target(Script(gradient));
  void* targetObject = ImplementationOf(target.get());
  Read(record->readWrite, targetObject, stored);
  EXPECT_EQ(RvString(target->GetTag(RvString("k", RvString::kNoTranslate))).GetUTF8String(), "v");
  EXPECT_EQ(Type(gradient), "grad");
  Read(record->secondStream, targetObject, full);
  EXPECT_EQ(Type(gradient), "tint");
  EXPECT_EQ(Written(record->secondStream, targetObject), full);

  // A complete form cut short keeps the type the object has.
  Read(record->secondStream, targetObject, std::vector<uint8>(full.begin(), full.end() - 2));
  EXPECT_EQ(Type(gradient), "tint");
}

TEST_F(SwatchScriptTest, UndoAndRedoOfATypeChangeBringTheTypesBack) {
  InstallSetTypeCommand();
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID tint = NewTint(red, 50);
  InterfacePtr<IScript> redScript(Script(red)), tintScript(Script(tint));  // live through the steps
  ASSERT_EQ(SetTypeThroughCommand(UIDList(db, {red, tint}), kOddType), kSuccess);
  EXPECT_EQ(Type(red), "oddT");
  EXPECT_EQ(Type(tint), "oddT");

  auto& manager = vlhost::CommandManager::Get();
  ASSERT_EQ(manager.Undo(db), kSuccess);
  EXPECT_EQ(Type(red), "colr");
  EXPECT_EQ(Type(tint), "tint");
  ASSERT_EQ(manager.Redo(db), kSuccess);
  EXPECT_EQ(Type(red), "oddT");
  EXPECT_EQ(Type(tint), "oddT");
  ASSERT_EQ(manager.Undo(db), kSuccess);
  EXPECT_EQ(Type(red), "colr");
}

TEST_F(SwatchScriptTest, TheTargetOfASwatchsScriptObjectIsTheSwatch) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  InterfacePtr<IScript> script(Script(red));
  InterfacePtr<IRenderingObject> rendering(
      static_cast<IRenderingObject*>(script->QueryTargetInterface(kRenderingObjectIID, ScriptInfo::RequestContext())));
  ASSERT_TRUE(rendering);
  EXPECT_EQ(::GetUID(rendering.get()), red);
  // The type is the same for every request.
  EXPECT_EQ(script->GetObjectType(ScriptInfo::RequestContext(ScriptInfo::kLY2ScriptVersion)), ScriptCodes::kColor);
  EXPECT_EQ(script->GetObjectType(ScriptInfo::RequestContext(ScriptInfo::ScriptVersion{9, 9})), ScriptCodes::kColor);
  // Nothing of the swatch's own answers nil rather than something of another object.
  EXPECT_EQ(script->QueryTargetInterface(RvIID(0xfd9ff), ScriptInfo::RequestContext()), nullptr);
}

}  // namespace
