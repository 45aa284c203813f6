// The session's color books (session interface 0x7c19): finds a book entry by name.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"
#include "vellora/UIDRef.h"

constexpr RvIID kColorBookManagerIID{0x7c19};
constexpr RvIID kColorBookMgrIID = kColorBookManagerIID;
constexpr RvIID kColorBookListIID = kColorBookManagerIID;

// The kind of the books of swatch colors, 'swbk'.
constexpr uint32 kSwatchColorBookKind = 0x7377626b;

class IColorBookManager : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kColorBookManagerIID;
  // How FindColorBookEntry compares: exact, or ignoring case and runs of white space.
  enum MatchMode : int32 { kExactMatch = 1, kLooseMatch = 2 };

  // The occurrence-th entry (1 the first, in book order, then entry order) of the books
  // of the kind whose first or other name form matches; outOtherForm (nil allowed) says
  // which form matched. False, with the outputs left as they were, when none does.
  virtual bool16 FindColorBookEntry(const RvString& name, UIDRef* outBook, int32* outEntry, int32 occurrence,
                                    bool16* outOtherForm, uint32 kind, int32 mode) = 0;
  // The books read from <data>/Color Books, in file-name order; a damaged file is left out.
  virtual int32 CountColorBooks() = 0;
  virtual UIDRef GetNthColorBook(int32 index) = 0;
  // Reads the folder again (books added or changed since the first use).
  virtual void ReloadColorBooks() = 0;

  int32 FindColor(const RvString& name, UIDRef* outBook, int32* outEntry, int32 occurrence, bool16* outOtherForm,
                  uint32 kind, int32 mode) {
    return FindColorBookEntry(name, outBook, outEntry, occurrence, outOtherForm, kind, mode) ? 1 : 0;
  }
  int32 FindColorByName(const RvString& name, UIDRef* outBook, int32* outEntry, int32 occurrence,
                        bool16* outOtherForm, uint32 kind, int32 mode) {
    return FindColor(name, outBook, outEntry, occurrence, outOtherForm, kind, mode);
  }
};

using IColorBookMgr = IColorBookManager;
using IColorBookList = IColorBookManager;
