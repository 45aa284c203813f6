// The settings a new document is made with. It starts from the session's new-document
// preferences; callers change single values before the new-document command runs.
#pragma once
#include "vellora/IScriptStateUtils.h"
#include "vellora/RvGeometry.h"

constexpr RvIID kNewDocCmdDataIID{0xe16};

class INewDocCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kNewDocCmdDataIID;

  virtual void SetOptionValue(int32 value) = 0;
  virtual int32 GetOptionValue() const = 0;
  virtual void SetSwatchOption(bool16 option) = 0;
  virtual bool16 GetSwatchOption() const = 0;
  // The swatch option as the swatch-list responder reads it: only the reserved swatches.
  bool16 GetReservedSwatchesOnly() const { return GetSwatchOption(); }
  virtual void SetMargins(const RvReal& left, const RvReal& top, const RvReal& right, const RvReal& bottom) = 0;
  // Each out-parameter may be nil and is then skipped.
  virtual void GetMargins(RvReal* left, RvReal* top, RvReal* right, RvReal* bottom) const = 0;
  virtual void SetMarginsOption(bool16 option) = 0;
  virtual bool16 GetMarginsOption() const = 0;
  virtual void SetColumns(const int32& count, const RvReal& gutter, bool16 option) = 0;
  virtual const int32& GetColumnCount() const = 0;
  virtual const RvReal& GetColumnGutter() const = 0;
  virtual bool16 GetColumnsOption() const = 0;
  virtual void SetLayoutOption(bool16 option) = 0;
  virtual bool16 GetLayoutOption() const = 0;
  virtual void SetPageBounds(const RvRect& bounds) = 0;
  virtual const RvRect& GetPageBounds() const = 0;
  virtual void SetLandscape(bool16 landscape) = 0;
  virtual bool16 GetLandscape() const = 0;
  virtual void SetPageValue1(int32 value) = 0;
  virtual int32 GetPageValue1() const = 0;
  virtual void SetPageValue2(int32 value) = 0;
  virtual int32 GetPageValue2() const = 0;
  virtual void SetPageValue3(int32 value) = 0;
  virtual int32 GetPageValue3() const = 0;
  virtual void SetOptionFlag(bool16 flag) = 0;
  virtual bool16 GetOptionFlag() const = 0;
  // The setters from here to SetPageValue5 change nothing when the value is the stored
  // one (four values: each within 1e-8) and mark the object changed otherwise.
  virtual void SetEdgeOffsetsA(const RvRect& offsets) = 0;
  virtual RvRect GetEdgeOffsetsA() const = 0;
  virtual void SetUniformA(bool16 uniform) = 0;
  virtual bool16 GetUniformA() const = 0;
  virtual void SetEdgeOffsetsB(const RvRect& offsets) = 0;
  virtual RvRect GetEdgeOffsetsB() const = 0;
  virtual void SetUniformB(bool16 uniform) = 0;
  virtual bool16 GetUniformB() const = 0;
  virtual void SetPageValue4(int32 value) = 0;
  virtual int32 GetPageValue4() const = 0;
  virtual int32 GetPageValue5() const = 0;
  virtual void SetPageValue5(int32 value) = 0;
  virtual void SetDocumentClass(const ClassID& cls) = 0;
  virtual ClassID GetDocumentClass() const = 0;
  virtual void SetExtraValue(int32 value) = 0;
  virtual int32 GetExtraValue() const = 0;
  // The scripting state's auxiliary value; zero words when it has none.
  virtual ScriptAuxValue GetExternalValue() const = 0;
};
