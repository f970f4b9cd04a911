/*
 * Defines the count of unprotected scopes, zero before the first opens.
 */
#include "ddd/EvaluationScope.h"

int EvaluationScope::open_ = 0;
