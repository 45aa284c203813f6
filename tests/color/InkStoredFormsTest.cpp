// The stored forms of an ink's attributes and of a swatch's ink data, field by field, in
// the order in which documents hold them: bytes written by hand in that order must be what
// a real ink and a real swatch write, and must read back into every field.
#include "color/ColorTestSupport.h"
#include "documents/StoredFormSupport.h"

namespace colortest {
namespace {

// Values in the stored layout, written with the host's own transfers.
class Stored {
 public:
  Stored() : fOut(StreamUtil::CreateMemoryStreamWrite(&fBuffer)) {}
  Stored& Text(const char* text) {
    RvString s(text, RvString::kNoTranslate);
    s.ReadWrite(fOut.get());
    return *this;
  }
  Stored& Flag(bool value) {
    bool16 flag = value ? kTrue : kFalse;
    fOut->XferBool(flag);
    return *this;
  }
  Stored& Real(double value) {
    fOut->XferRealNumber(value);
    return *this;
  }
  Stored& Int(int32 value) {
    fOut->XferInt32(value);
    return *this;
  }
  Stored& Reference(UID uid) {
    fOut->XferReference(uid);
    return *this;
  }
  storedtest::Bytes Take() {
    fOut->Flush();
    return fBuffer.GetData();
  }

 private:
  MemXferBytes fBuffer;
  InterfacePtr<IRvStream> fOut;
};

class InkStoredFormsTest : public ColorFixture {};

// Every field holds a value unlike its neighbours', so that two fields that trade places
// change the bytes; the output flag and the process flag in particular differ.
TEST_F(InkStoredFormsTest, AnInksAttributesAreStoredInTheirStoredOrder) {
  const UID ink = AddInk("Spot");
  const UID alias = AddInk("Alias");
  InterfacePtr<IRvInkBossData> data(Get<IRvInkBossData>(ink));
  data->SetOutputFlag(kFalse);
  data->SetProcessInk(kTrue);
  data->SetInkFlag1(kTrue);
  data->SetInkReal1(0.5);
  data->SetNeutralDensity(0.75);
  data->SetInkInt1(-3);
  data->SetInkOrder(7);
  data->SetInkFlag2(kFalse);
  data->SetInkReal2(2.25);
  data->SetInkReal3(3.5);
  data->SetDisplayRGB({0.125, 0.25, 0.375});
  data->SetInkReal4(4.75);
  data->SetInkFlag3(kTrue);
  data->SetAliasInkUID(alias);

  const storedtest::Bytes expected = Stored()
                                         .Text("Spot")         // 1 ink name
                                         .Flag(false)          // 2 output flag
                                         .Flag(true)           // 3 process ink flag
                                         .Flag(true)           // 4 ink flag 1
                                         .Real(0.5)            // 5 ink real 1
                                         .Real(0.75)           // 6 neutral density
                                         .Int(-3)              // 7 ink int 1
                                         .Int(7)               // 8 ink order
                                         .Flag(false)          // 9 ink flag 2
                                         .Real(2.25)           // 10 ink real 2
                                         .Real(3.5)            // 11 ink real 3
                                         .Real(4.75)           // 12 ink real 4
                                         .Flag(true)           // 13 ink flag 3
                                         .Reference(alias)     // 14 alias ink
                                         .Real(0.125)          // 15 display red,
                                         .Real(0.25)           //    green,
                                         .Real(0.375)          //    blue
                                         .Take();
  EXPECT_EQ(storedtest::WriteStored(data.get(), kInkBossDataImpl), expected);

  InterfacePtr<IRvInkBossData> other(Get<IRvInkBossData>(AddInk("Other")));
  ASSERT_EQ(storedtest::ReadStored(other.get(), kInkBossDataImpl, expected), 0);
  EXPECT_EQ(InkName(GetUID(other.get())), "Spot");
  EXPECT_FALSE(other->GetOutputFlag());
  EXPECT_TRUE(other->IsProcessInk());
  EXPECT_TRUE(other->GetInkFlag1());
  EXPECT_EQ(other->GetInkReal1(), 0.5);
  EXPECT_EQ(other->GetNeutralDensity(), 0.75);
  EXPECT_EQ(other->GetInkInt1(), -3);
  EXPECT_EQ(other->GetInkOrder(), 7);
  EXPECT_FALSE(other->GetInkFlag2());
  EXPECT_EQ(other->GetInkReal2(), 2.25);
  EXPECT_EQ(other->GetInkReal3(), 3.5);
  EXPECT_EQ(other->GetDisplayRGB(), (Q7Vector<RvReal>{0.125, 0.25, 0.375}));
  EXPECT_EQ(other->GetInkReal4(), 4.75);
  EXPECT_TRUE(other->GetInkFlag3());
  EXPECT_EQ(other->GetAliasInkUID(), alias);
}

TEST_F(InkStoredFormsTest, ASwatchsInkDataIsItsModelThenItsInksAsReferences) {
  const UID first = AddInk("First");
  const UID second = AddInk("Second");
  const UID swatch = NewColor("Mix", kRGBColorSpace, {0.1, 0.2, 0.3});
  InterfacePtr<IInkData> data(Get<IInkData>(swatch));
  data->SetColorModel(kMixedInkColorModel);
  UIDList both(db);
  both.Append(second);
  both.Append(first);
  data->SetInkUIDs(both);

  const storedtest::Bytes expected =
      Stored().Int(kMixedInkColorModel).Int(2).Reference(second).Reference(first).Take();
  EXPECT_EQ(storedtest::WriteStored(data.get(), kPersistInkDataImpl), expected);

  InterfacePtr<IInkData> other(Get<IInkData>(NewColor("Plain", kRGBColorSpace, {0.3, 0.2, 0.1})));
  ASSERT_EQ(storedtest::ReadStored(other.get(), kPersistInkDataImpl, expected), 0);
  EXPECT_EQ(other->GetColorModel(), kMixedInkColorModel);
  EXPECT_EQ(other->GetInkUIDs(), both);
}

}  // namespace
}  // namespace colortest
