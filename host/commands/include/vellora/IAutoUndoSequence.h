// The auto-undo sequence is declared beside the command sequence.
#pragma once
#include "vellora/ICommandSequence.h"
