// Version order and equality with the plug-in wildcard, record analysis, the pruning and
// suffix tests, and the stream forms of records, aliases and cached chains.
#include <gtest/gtest.h>

#include <cstring>

#include "ConversionMgrTestSupport.h"
#include "conversion/ConversionRecord.h"
#include "vellora/IRvStream.h"

namespace {

using namespace convtest;

TEST(VersionOrder, WildcardMatchesEveryPlugInAndOtherwiseThePlugInDecides) {
  struct Case {
    VersionID a;
    VersionID b;
    bool less;
    bool equal;
  };
  const Case cases[] = {
      {{5, 1, kP}, {5, 2, kInvalidPlugin}, true, false},
      {{5, 2, kInvalidPlugin}, {5, 2, kQ}, false, true},
      {{5, 2, kP}, {5, 2, kInvalidPlugin}, false, true},
      {{5, 2, kP}, {4, 0, kQ}, true, false},  // kP < kQ: the plug-in decides
      {{4, 0, kQ}, {5, 2, kP}, false, false},
      {{5, 2, kP}, {5, 2, kP}, false, true},
      {{-1, 0, kP}, {0, 0, kP}, true, false},  // signed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VersionLess(c.a, c.b), c.less) << c.a.major << "." << c.a.minor;
    EXPECT_EQ(VersionEqual(c.a, c.b), c.equal) << c.a.major << "." << c.a.minor;
  }
}

TEST(VersionOrder, StepOrderIsATotalOrderEvenWithWildcards) {
  // {5,2,*} equals both {5,2,P} and {5,2,Q} in the wildcard order, which are not equal
  // to each other; the key order keeps all three apart and ordered.
  const VersionStep keys[] = {{{5, 2, kInvalidPlugin}, {6, 0, kP}}, {{5, 2, kP}, {6, 0, kP}}, {{5, 2, kQ}, {6, 0, kP}}};
  VersionStepLess less;
  for (const auto& x : keys) {
    EXPECT_FALSE(less(x, x));
    for (const auto& y : keys) {
      if (&x == &y) continue;
      EXPECT_NE(less(x, y), less(y, x));
    }
  }
  EXPECT_TRUE(less(keys[0], keys[1]) && less(keys[1], keys[2]) && less(keys[0], keys[2]));
}

TEST(ConversionRecord, DeltasWithinOnePlugInAndAcrossPlugIns) {
  ConversionRecord within(nullptr, 0, {5, 15, kP}, {5, 16, kP});
  ConversionRecord across(nullptr, 1, {4, 1, kP}, {1, 0, kQ});
  EXPECT_FALSE(within.IsAnalysed());
  EXPECT_EQ(within.GetDelta(), (VersionPair{0, 1}));
  EXPECT_TRUE(within.IsAnalysed());
  EXPECT_FALSE(within.IsSchemaProvider());  // no provider: not schema-based
  EXPECT_EQ(across.GetDelta(), (VersionPair{kCrossPluginDelta, kCrossPluginDelta}));
  EXPECT_LT(across.GetDelta().major, within.GetDelta().major);
}

TEST(ConversionRecord, SkipsOverAnotherRenumberingTarget) {
  ConversionRecord r(nullptr, 0, {5, 1, kP}, {5, 4, kP});
  struct Case {
    VersionID otherTo;
    bool skips;
  };
  const Case cases[] = {{{5, 2, kP}, true}, {{5, 4, kP}, false}, {{5, 1, kP}, false}, {{5, 2, kQ}, false}};
  for (const Case& c : cases) {
    ConversionRecord other(nullptr, 1, {5, 0, c.otherTo.plugin}, c.otherTo);
    EXPECT_EQ(SkipsOtherTarget(r, {&other}), c.skips) << c.otherTo.minor;
  }
  ConversionRecord crossing(nullptr, 2, {5, 1, kP}, {5, 4, kQ});
  ConversionRecord other(nullptr, 1, {5, 0, kQ}, {5, 2, kQ});
  EXPECT_FALSE(SkipsOtherTarget(crossing, {&other}));  // changes plug-in: never tested
}

TEST(ConversionRecord, ChainSuffixes) {
  struct Case {
    Q7Vector<int32> a;
    Q7Vector<int32> b;
    bool suffix;
  };
  const Case cases[] = {
      {{3, 7}, {1, 3, 7}, true}, {{3, 7}, {3, 7}, true}, {{1, 3}, {1, 3, 7}, false},
      {{}, {1}, true},           {{}, {}, true},         {{1, 3, 7}, {3, 7}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsChainSuffix(c.a, c.b), c.suffix);
}

class StoredRecords : public ::testing::Test {
 protected:
  quiretest::QuireTestHost fHost;

  template <class Fn>
  Bytes Write(Fn fn) {
    MemXferBytes buffer;
    {
      InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
      fn(out.get());
      out->Flush();
    }
    return buffer.GetData();
  }
  template <class Fn>
  int32 Read(const Bytes& bytes, Fn fn) {
    InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(bytes.data(), static_cast<int64>(bytes.size())));
    fn(in.get());
    return in->GetError();
  }
};

TEST_F(StoredRecords, RecordsAliasesAndChainsReadBackAsWritten) {
  ConversionRecord record(nullptr, 7, {5, 15, kP}, {6, 0, kQ});
  record.providerClass = kProviderA;
  record.Analyse();
  Bytes bytes = Write([&](IRvStream* s) { ReadWriteConversionRecord(s, record); });
  EXPECT_EQ(bytes.size(), static_cast<size_t>(kStoredConversionRecordSize));
  ConversionRecord back;
  EXPECT_EQ(Read(bytes, [&](IRvStream* s) { ReadWriteConversionRecord(s, back); }), kStreamOK);
  EXPECT_EQ(back.providerClass, kProviderA);
  EXPECT_EQ(back.conversionIndex, 7);
  EXPECT_EQ(back.from, (VersionID{5, 15, kP}));
  EXPECT_EQ(back.to, (VersionID{6, 0, kQ}));
  EXPECT_FALSE(back.HasProvider());
  EXPECT_FALSE(back.IsAnalysed());

  AliasRecord alias{{4, 1, kP}, {5, 0, kQ}, kFalse, 0x1234, 0xfedcba98};
  bytes = Write([&](IRvStream* s) { ReadWriteAliasRecord(s, alias); });
  EXPECT_EQ(bytes.size(), static_cast<size_t>(kStoredAliasRecordSize));
  AliasRecord aliasBack;
  EXPECT_EQ(Read(bytes, [&](IRvStream* s) { ReadWriteAliasRecord(s, aliasBack); }), kStreamOK);
  EXPECT_EQ(aliasBack.from, alias.from);
  EXPECT_EQ(aliasBack.to, alias.to);
  EXPECT_EQ(aliasBack.isClass, kFalse);
  EXPECT_EQ(aliasBack.oldID, 0x1234u);
  EXPECT_EQ(aliasBack.newID, 0xfedcba98u);

  ChainCacheEntry entry{{{5, 15, kP}, {5, 17, kP}}, {4, 9, 2}};
  bytes = Write([&](IRvStream* s) { ReadWriteChainCacheEntry(s, entry); });
  ChainCacheEntry entryBack{{}, {1, 1, 1, 1}};  // emptied before reading
  EXPECT_EQ(Read(bytes, [&](IRvStream* s) { ReadWriteChainCacheEntry(s, entryBack); }), kStreamOK);
  EXPECT_EQ(entryBack.key, entry.key);
  EXPECT_EQ(entryBack.chain, entry.chain);
}

TEST_F(StoredRecords, ChainCountLargerThanTheDataIsRefusedWithoutAllocating) {
  ChainCacheEntry entry{{{5, 15, kP}, {5, 17, kP}}, {4}};
  Bytes bytes = Write([&](IRvStream* s) { ReadWriteChainCacheEntry(s, entry); });
  // The count is the seventh value: claim two thousand million elements.
  const int32 huge = 0x7fffffff;
  std::memcpy(bytes.data() + 24, &huge, 4);
  ChainCacheEntry back;
  EXPECT_NE(Read(bytes, [&](IRvStream* s) { ReadWriteChainCacheEntry(s, back); }), kStreamOK);
  EXPECT_TRUE(back.chain.empty());
  bytes.resize(10);  // truncated inside the key
  EXPECT_NE(Read(bytes, [&](IRvStream* s) { ReadWriteChainCacheEntry(s, back); }), kStreamOK);
}

}  // namespace
