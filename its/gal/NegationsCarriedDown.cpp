/*
 * Counts live scopes, so ending an inner one leaves the outer active.
 */
#include "its/gal/NegationsCarriedDown.h"

namespace its {

int NegationsCarriedDown::depth_ = 0;

NegationsCarriedDown::NegationsCarriedDown() { ++depth_; }

NegationsCarriedDown::~NegationsCarriedDown() { --depth_; }

}  // namespace its
