// A story's text and its attribute runs: each run a length of at least one character
// and the attributes the run carries itself, the runs covering the text end to end.
// Runs change only through the text attribute command, which undoes.
#pragma once
#include "vellora/AttributeBossList.h"
#include "vellora/RvString.h"

class IRvStream;

constexpr RvIID kTextModelIID{0xfd61a};
// A story: its text model and runs.
constexpr ClassID kStoryBoss{0xf8d86};
// A text frame: a page item drawn by its path that shows a story.
constexpr ClassID kTextFrameBoss{0xf8d87};

class VL_API ITextModel : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kTextModelIID;

  virtual const RvString& GetText() const = 0;
  virtual int32 GetLength() const = 0;
  // The frame that shows the story.
  virtual UID GetFrame() const = 0;
  // A new story's text and frame: one run without attributes.
  virtual void Initialize(const RvString& text, UID frame) = 0;
  virtual int32 CountRuns() const = 0;
  virtual int32 GetRunLength(int32 n) const = 0;
  virtual const AttributeBossList& GetRunAttributes(int32 n) const = 0;
  // Each attribute of the list replaces the runs' own of its class over the range.
  virtual void ApplyAttributes(int32 start, int32 length, const AttributeBossList& attributes) = 0;
  virtual ~ITextModel() = default;
  // Stored: the text, a count of runs, then per run its length and its attributes. Read
  // back, runs that do not cover the text exactly are damaged data.
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
