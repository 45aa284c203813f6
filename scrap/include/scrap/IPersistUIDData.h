// The stored UID interface is the host's: its attributes answer it too.
#pragma once
#include "vellora/IPersistUIDData.h"
