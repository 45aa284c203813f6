// Alerts: a message with up to three buttons, answered by the person at the terminal, by
// a queue of scripted answers, or by the default button when no one can be asked.
#pragma once
#include "vellora/RvString.h"
#include "vellora/Types.h"
#include "vellora/UIFlags.h"

class UIDRef;

class VL_API CAlert {
 public:
  enum AlertKind : int32 { kModalAlert = 0, kWarningAlert = 1, kErrorAlert = 2, kInformationAlert = 3 };

  // The answer is the number (1 to 3) of a button that has a label; an empty label means
  // no such button. A default naming no button falls back to the first button. The
  // sixth argument (a cancel button or an icon code) is recorded, not interpreted.
  static int16 ModalAlert(const RvString& message, const RvString& button1, const RvString& button2,
                          const RvString& button3, int16 defaultButton = 1, int16 cancelButton = 0);
  static int16 ModalAlert(const RvString& message, const RvString& button1, const RvString& button2,
                          const RvString& button3, int16 defaultButton, int16 cancelButton, Q7::UIFlags uiFlags);

  // One "OK" button; return when dismissed.
  static void WarningAlert(const RvString& message);
  static void WarningAlert(const RvString& message, const UIDRef& target, ErrorCode code);
  static void ErrorAlert(const RvString& message);
  static void ErrorAlert(const RvString& message, const UIDRef& target, ErrorCode code);
  static void InformationAlert(const RvString& message);

  // The UI flags that alerts on this thread obey: the innermost scope's, 2 outside any.
  static Q7::UIFlags GetUIFlags();

  // Alerts on this thread obey the given flags while the scope lives, so an operation
  // given Q7::UIFlags can pass them on to the alerts it raises.
  class VL_API UIFlagsScope {
   public:
    explicit UIFlagsScope(Q7::UIFlags flags);
    ~UIFlagsScope();
    UIFlagsScope(const UIFlagsScope&) = delete;
    UIFlagsScope& operator=(const UIFlagsScope&) = delete;

   private:
    Q7::UIFlags fPrevious;
  };
};
