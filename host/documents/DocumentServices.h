// The running host's state of the document services: calls recorded and answers set.
#pragma once
#include <string>
#include <vector>

#include "vlhost/DocumentServices.h"

namespace vlhost {

struct DocumentServicesState {
  std::vector<DocumentServiceCall> calls;
  ErrorCode revertResult = kSuccess;
  ErrorCode closeResult = kSuccess;
  ErrorCode recoverResult = kSuccess;
  bool versionStoreAllowsClose = true;
  bool managed = false;
  std::string managedMessage;
};

// The state of the running host; nil when no host runs.
DocumentServicesState* CurrentDocumentServices();
// Appends a call to the running host's record (nothing without a host).
void RecordDocumentServiceCall(DocumentServiceCall call);

}  // namespace vlhost
