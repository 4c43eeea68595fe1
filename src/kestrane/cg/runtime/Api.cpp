#include <kestrane/cg/cg.h>
