/*
 * Counts live scopes, so deferral lasts until the outermost one ends.
 */
#include "its/gal/UndefinedDeferral.h"

namespace its {

int UndefinedDeferral::depth_ = 0;

UndefinedDeferral::UndefinedDeferral() { ++depth_; }

UndefinedDeferral::~UndefinedDeferral() { --depth_; }

}  // namespace its
