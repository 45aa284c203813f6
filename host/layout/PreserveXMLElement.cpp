// The XML element keeper: the layout model has no XML structure, so it records its steps.
#include "vellora/PreserveXMLElement.h"

#include "vlhost/LayoutSteps.h"

PreserveXMLElement::PreserveXMLElement(const UIDRef& frame, PlaceholderChoice) : fFrame(frame) {
  vlhost::RecordLayoutStep("xml-keep " + vlhost::StepUID(frame.GetUID().Get()));
}

PreserveXMLElement::~PreserveXMLElement() {
  vlhost::RecordLayoutStep("xml-end " + vlhost::StepUID(fFrame.GetUID().Get()));
}

void PreserveXMLElement::SetFrame(const UIDRef& frame) {
  fFrame = frame;
  vlhost::RecordLayoutStep("xml-frame " + vlhost::StepUID(frame.GetUID().Get()));
}
