#include "vellora/IPlugIn.h"
