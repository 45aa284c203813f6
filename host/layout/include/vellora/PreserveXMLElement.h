// Keeps a frame's XML element across a change of its content: made on the frame, told the
// object that ends up holding the content, done when destroyed. The layout model has no
// XML structure, so it only records its steps in the layout step log ("xml-keep",
// "xml-frame", "xml-end").
#pragma once
#include "vellora/UIDRef.h"

class VL_API PreserveXMLElement {
 public:
  enum PlaceholderChoice : int32 { kNoPlaceholder = 0 };
  PreserveXMLElement(const UIDRef& frame, PlaceholderChoice choice);
  ~PreserveXMLElement();
  PreserveXMLElement(const PreserveXMLElement&) = delete;
  PreserveXMLElement& operator=(const PreserveXMLElement&) = delete;
  void SetFrame(const UIDRef& frame);

 private:
  UIDRef fFrame;
};
