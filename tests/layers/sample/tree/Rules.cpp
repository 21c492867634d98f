#include "Model.h"
#include "tree/Model.h"
