// A document's stories, on the document: the list owns them.
#pragma once
#include "vellora/IRvUnknown.h"

class IRvStream;

constexpr RvIID kStoryListIID{0x9830};
// Makes a story for the text frame its item list names (the frame's story from then on).
constexpr ClassID kNewStoryCmdBoss{0xf8d89};

class VL_API IStoryList : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kStoryListIID;

  virtual int32 GetCount() const = 0;
  virtual UID GetNthStory(int32 n) const = 0;
  virtual void Append(UID story) = 0;
  virtual ~IStoryList() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
