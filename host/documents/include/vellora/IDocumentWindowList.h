// The windows that show one document.
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kDocumentWindowListIID{0x16436};
constexpr RvIID kWindowProtocol{0x112};
constexpr ClassID kWindowClosingMsg{0x119};
constexpr ClassID kLayoutWindowBoss{0xf8a20};
constexpr ClassID kStoryWindowBoss{0xf8a22};

class IDocumentWindowList : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocumentWindowListIID;
  virtual int32 GetWindowCount() const = 0;
  // No reference added; nil outside 0 .. count - 1.
  virtual IRvUnknown* GetNthWindow(int32 index) const = 0;
  // A new window of the document with its layout view, at the end of the list and at the
  // front of the session's windows; no reference added.
  virtual IRvUnknown* OpenWindow() = 0;
  // The window announces change kWindowClosingMsg on its own subject (protocol
  // kWindowProtocol, the window's boss as changedBy) before it goes; from then on it
  // names no document. A document's windows close before its database does.
  virtual void CloseWindow(IRvUnknown* window) = 0;
  // A new story window of the document, which shows no layout view; nil from a list that
  // shows layout windows only.
  virtual IRvUnknown* OpenStoryWindow() { return nullptr; }
};
