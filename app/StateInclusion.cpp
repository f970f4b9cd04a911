/*
 * Tests inclusion by intersection, skipped for equal sets; the empty set passes.
 */
#include "app/StateInclusion.h"

bool includes(const GSDD& set, const GSDD& states) { return set == states || states * set == states; }
