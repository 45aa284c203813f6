// The UI color that preferences hold: a reference to a UI color of the document's list,
// or, as older documents stored it, an index into that list.
#pragma once
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IRvStream.h"
#include "vellora/UIDRef.h"

struct StoredUIColor {
  int32 index = 0;
  UID color = kInvalidUID;

  // The index first; the reference after it, as a reference: the preference owns no color.
  void ReadWrite(IRvStream* stream) {
    int32 readIndex = index;
    UID readColor = color;
    stream->XferInt32(readIndex);
    stream->XferReference(readColor);
    if (stream->IsReading() && stream->GetError()) return;
    index = readIndex;
    color = readColor;
  }
};

// The three UI color operations over a stored color, for any preference interface that
// has them.
template <class I>
class UIColorPrefOf : public CRvUnknown<I> {
 public:
  using CRvUnknown<I>::CRvUnknown;

  UIDRef GetUIColorRef() const override { return UIDRef(::GetDataBase(this), fUIColor.color); }
  int32 GetUIColorIndex() const override { return fUIColor.index; }
  void SetUIColor(const UID& color) override {
    if (color == fUIColor.color) return;
    this->PreDirty();
    fUIColor.color = color;
  }
  void SetUIColorIndex(int32 index) override {
    if (index == fUIColor.index) return;
    this->PreDirty();
    fUIColor.index = index;
  }

 protected:
  StoredUIColor fUIColor;
};
