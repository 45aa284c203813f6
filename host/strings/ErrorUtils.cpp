// The global error state: one per thread, with the error-information object held by a
// reference while it is set.
#include "vellora/ErrorUtils.h"

#include <optional>
#include <utility>

#include "vellora/RvString.h"
#include "vlhost/Host.h"

namespace {

struct ErrorState {
  ErrorCode code = kSuccess;
  std::optional<RvString> message;
  std::optional<RvString> message2;
  IRvUnknown* info = nullptr;

  ErrorState() = default;
  ErrorState(ErrorState&& other) noexcept
      : code(std::exchange(other.code, kSuccess)),
        message(std::exchange(other.message, std::nullopt)),
        message2(std::exchange(other.message2, std::nullopt)),
        info(std::exchange(other.info, nullptr)) {}
  ErrorState& operator=(ErrorState&& other) noexcept {
    std::swap(code, other.code);
    std::swap(message, other.message);
    std::swap(message2, other.message2);
    std::swap(info, other.info);
    return *this;
  }
  // A thread that ends after its host leaves the object alone: its boss went with the
  // object model.
  ~ErrorState() {
    if (info && vlhost::Host::Current()) info->Release();
  }
  void ReleaseInfo() {
    if (IRvUnknown* held = std::exchange(info, nullptr)) held->Release();
  }
};

thread_local ErrorState tState;

// Installs a new state and lets go of the old one afterwards, so that a release that
// reports an error of its own does not meet a half-changed state.
void Replace(ErrorState next) {
  std::swap(tState, next);
  next.ReleaseInfo();
}

}  // namespace

void ErrorUtils::RvSetGlobalErrorCode(ErrorCode code, const RvString* message, IRvUnknown* errorInfo,
                                      const RvString* message2) {
  ErrorState next;
  if (code != kSuccess) {
    next.code = code;
    if (message) next.message = *message;
    if (message2) next.message2 = *message2;
    if (errorInfo) errorInfo->AddRef();
    next.info = errorInfo;
  }
  Replace(std::move(next));
}

ErrorCode ErrorUtils::RvGetGlobalErrorCode() { return tState.code; }

const RvString* ErrorUtils::RvGetGlobalErrorString() { return tState.message ? &*tState.message : nullptr; }

const RvString* ErrorUtils::RvGetGlobalErrorString2() { return tState.message2 ? &*tState.message2 : nullptr; }

IRvUnknown* ErrorUtils::RvGetGlobalErrorInfo() { return tState.info; }

void ErrorUtils::RvClearGlobalError() { Replace(ErrorState()); }

struct GlobalErrorStatePreserver::Saved {
  ErrorState state;
};

GlobalErrorStatePreserver::GlobalErrorStatePreserver() : fSaved(new Saved{std::move(tState)}) {}

GlobalErrorStatePreserver::~GlobalErrorStatePreserver() {
  Replace(std::move(fSaved->state));
  delete fSaved;
}
