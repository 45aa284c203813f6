// Routing a database's save progress to a progress bar while a document is saved or made.
#pragma once
#include "vellora/IDataBase.h"
#include "vellora/ProgressBar.h"

// The document's progress function: moves the routed bar to done out of total and
// answers whether the person asked to stop. A total of 0 or less moves nothing.
bool16 DocumentSaveProgress(int32 done, int32 total);

// While it lives, db's progress goes to bar when the bar is registered, else nowhere;
// the previous function comes back when it goes, also after a failure.
class SaveProgressRoute {
 public:
  SaveProgressRoute(IDataBase* db, BaseProgressBar& bar);
  ~SaveProgressRoute();
  SaveProgressRoute(const SaveProgressRoute&) = delete;
  SaveProgressRoute& operator=(const SaveProgressRoute&) = delete;

 private:
  IDataBase* fDataBase;
  DBProgressCallback fPrevious = nullptr;
  BaseProgressBar* fOuterBar = nullptr;
};

// The position between minimum and maximum for done out of total, computed without
// overflow; total of 0 or less gives minimum, done is held within 0 to total.
int32 ProgressPosition(int32 minimum, int32 maximum, int32 done, int32 total);
