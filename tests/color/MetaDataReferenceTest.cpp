// The graphic metadata objects hold their object as a reference: copied into another
// document it does not come along, and the copy names what the transfer made of it, or,
// when the transfer made nothing of it, the counterpart the swatch's converter gives.
#include "color/ColorTestSupport.h"
#include "scrap/IScrapUtils.h"
#include "vellora/IGraphicMetaDataObject.h"
#include "vellora/IUIDTransferMap.h"

namespace colortest {
namespace {

class MetaDataReferenceTest : public ColorFixture {};

TEST_F(MetaDataReferenceTest, TheReferencedObjectIsTranslatedNotCopied) {
  const UID swatch = NewColor("Referenced", kRGBColorSpace, {0.1, 0.2, 0.3});
  IDocument* targetDocument = NewDocument();
  ASSERT_TRUE(targetDocument);
  IDataBase* target = GetDataBase(targetDocument);
  const UIDRef targetWorkspace = targetDocument->GetDocWorkSpace();
  InterfacePtr<ISwatchList> targetList(
      static_cast<ISwatchList*>(target->Instantiate(targetWorkspace.GetUID(), kSwatchListIID)));
  ASSERT_TRUE(targetList);
  Utils<IScrapUtils> utils;
  InterfacePtr<IUIDTransferMap> map(GetExecutionContextSession(), kUIDTransferMapIID);
  ASSERT_TRUE(utils && map);
  struct Case {
    const char* what;
    ClassID cls;
    bool swatchCopiedFirst;
  };
  const Case cases[] = {
      {"solid color, swatch not in the transfer", ClassID{0x1f15}, false},
      {"solid color, swatch copied first", ClassID{0x1f15}, true},
      {"generic, swatch not in the transfer", ClassID{0xf9d02}, false},
      {"generic, swatch copied first", ClassID{0xf9d02}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UID meta = db->NewUID(c.cls);
    ASSERT_TRUE(meta.IsValid());
    InterfacePtr<IGraphicMetaDataObject> source(Get<IGraphicMetaDataObject>(meta));
    source->SetReferencedUID(swatch);
    source->SetFlag(-2);
    map->BeginTransfer(db, target);
    const UID swatchCopy = c.swatchCopiedFirst ? utils->CopyPersistentObject(UIDRef(db, swatch), target, nullptr)
                                               : kInvalidUID;
    const UID copy = utils->CopyPersistentObject(UIDRef(db, meta), target, nullptr);
    map->EndTransfer();
    ASSERT_TRUE(copy.IsValid());
    InterfacePtr<IGraphicMetaDataObject> copied(
        static_cast<IGraphicMetaDataObject*>(target->Instantiate(copy, kGraphicMetaDataObjectIID)));
    ASSERT_TRUE(copied);
    if (c.swatchCopiedFirst) {
      EXPECT_EQ(copied->GetReferencedUID(), swatchCopy);
    } else {
      // Not copied with it (an owned swatch would have come along): the target's own
      // swatch of that name, which the conversion found or made.
      const UID counterpart = copied->GetReferencedUID();
      EXPECT_TRUE(target->IsValidUID(counterpart));
      EXPECT_EQ(counterpart, targetList->FindSwatchByName(RvString("Referenced", RvString::kNoTranslate)).GetUID());
    }
    EXPECT_EQ(copied->GetFlag(), -2);
  }
}

}  // namespace
}  // namespace colortest
