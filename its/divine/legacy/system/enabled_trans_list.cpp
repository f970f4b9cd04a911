/*
 * Keeps the transitions enabled in one state as a count over a pool of records that the explicit
 * system makes on demand; lowering the count hides records without clearing them, so a reused one
 * still holds its old contents until the caller overwrites it.
 */
#include "its/divine/legacy/system/enabled_trans_list.h"

#include "ddd/Check.h"
#include "its/divine/legacy/system/explicit_system.h"

namespace divine {

namespace {
constexpr std::size_t growth_step = 2;
}

enabled_trans_list_t::enabled_trans_list_t(explicit_system_t& system, std::size_t capacity)
    : system_(system), boundaries_(system.get_process_count() + 1, 0) {
  reserve(capacity);
}

void enabled_trans_list_t::reserve(std::size_t needed) {
  if (needed <= records_.size()) return;
  // Rounds to an even size strictly above the request: 4 and 5 both give 6.
  const std::size_t capacity = (needed / growth_step + 1) * growth_step;
  records_.reserve(capacity);
  while (records_.size() < capacity) records_.push_back(system_.create_enabled_record());
}

void enabled_trans_list_t::set_count(std::size_t n) {
  reserve(n);
  count_ = n;
}

enabled_trans_t& enabled_trans_list_t::operator[](std::size_t i) {
  QV_CHECK(i < count_);
  return *records_[i];
}

const enabled_trans_t& enabled_trans_list_t::operator[](std::size_t i) const {
  QV_CHECK(i < count_);
  return *records_[i];
}

// Records are held by pointer, so references handed out earlier survive the growth of the vector.
enabled_trans_t& enabled_trans_list_t::append() {
  set_count(count_ + 1);
  return *records_[count_ - 1];
}

std::size_t enabled_trans_list_t::get_boundary(std::size_t i) const {
  QV_CHECK(i < boundaries_.size());
  return boundaries_[i];
}

void enabled_trans_list_t::set_boundary(std::size_t i, std::size_t count) {
  QV_CHECK(i < boundaries_.size());
  boundaries_[i] = count;
}

}  // namespace divine
