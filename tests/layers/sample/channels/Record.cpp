#include "channels/Record.h"

#include "Record.h"
