#include "editor/Observable.h"
