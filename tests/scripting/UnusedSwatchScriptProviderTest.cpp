// "unsw" of a real document through the host's dispatch: the swatches nothing uses, the
// named part of the list first, an unnamed content-based swatch left out, and a set
// answered like a get.
#include <algorithm>

#include "facade/ISwatchFacade.h"
#include "scripting/ScriptCodes.h"
#include "vellora/IShadeData.h"
#include "swatchutils/SwatchUtilsFixture.h"
#include "vellora/IScript.h"
#include "vlhost/Scripting.h"

namespace {

constexpr ScriptID kUnsw = MakeScriptID("unsw");

class UnusedSwatchScriptTest : public swatchtest::SwatchUtilsFixture {
 protected:
  std::vector<UID> Unused(vlhost::ScriptAccess access, ErrorCode* error = nullptr) {
    vlhost::ScriptRequest request(access, kUnsw);
    InterfacePtr<IScript> doc(static_cast<IScript*>(document->QueryInterface(kScriptIID)));
    request.AddTarget(doc.get());
    if (access == vlhost::ScriptAccess::kSet) request.SetValue(ScriptData());
    const ErrorCode e = vlhost::RunScriptRequest(request);
    if (error) *error = e;
    std::vector<UID> out;
    for (const auto& result : request.GetResults()) {
      ScriptObjectList objects;
      if (result.code == kUnsw && result.value.GetObjectList(objects) == 0)
        for (const auto& object : objects) out.push_back(::GetUID(object.get()));
    }
    return out;
  }
  UID NewShade(const std::string& name) {
    const UID uid = db->NewUID(kShadeSwatchBoss);
    Get<IRenderingObject>(uid)->SetSwatchName(RvString(name, RvString::kNoTranslate));
    AddToList(UIDList(db, uid));
    return uid;
  }
  // The unused swatches the facade gives, named then unnamed.
  std::pair<std::vector<UID>, std::vector<UID>> FromFacade() {
    Utils<ISwatchFacade> facade;
    UIDList named(db), unnamed(db);
    facade->GetUnusedSwatches(db, &named, &unnamed);
    std::pair<std::vector<UID>, std::vector<UID>> out;
    for (int32 i = 0; i < named.Length(); ++i) out.first.push_back(named[i]);
    for (int32 i = 0; i < unnamed.Length(); ++i) out.second.push_back(unnamed[i]);
    return out;
  }
};

TEST_F(UnusedSwatchScriptTest, AnswersTheUnusedSwatchesNamedFirstWithoutUnnamedContentBasedOnes) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1});
  const UID tint = NewTint(blue, 40);
  const UID namedShade = NewShade("Shade");
  const UID unnamedShade = NewShade("");
  const UID unnamedColor = NewColor("", kCMYKColorSpace, {0.1, 0.2, 0.3, 0.4});
  const auto [named, unnamed] = FromFacade();
  ASSERT_FALSE(unnamed.empty()) << "the list has no unnamed part";

  ErrorCode error = 1;
  const std::vector<UID> answer = Unused(vlhost::ScriptAccess::kGet, &error);
  EXPECT_EQ(error, 0);
  std::vector<UID> expected = named;
  for (UID uid : unnamed)
    if (uid != unnamedShade) expected.push_back(uid);
  EXPECT_EQ(answer, expected);
  auto has = [&](UID uid) { return std::find(answer.begin(), answer.end(), uid) != answer.end(); };
  EXPECT_TRUE(has(red));
  EXPECT_TRUE(has(tint));
  EXPECT_TRUE(has(namedShade));
  EXPECT_FALSE(has(unnamedShade));
  EXPECT_TRUE(has(unnamedColor));
  // The named ones come before every unnamed one.
  EXPECT_LT(std::find(answer.begin(), answer.end(), red), std::find(answer.begin(), answer.end(), unnamedColor));

  // A set changes nothing and answers the same list.
  EXPECT_EQ(Unused(vlhost::ScriptAccess::kSet, &error), answer);
  EXPECT_EQ(error, 0);
}

}  // namespace
