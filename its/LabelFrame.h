#pragma once
// Labels whose relations are being built, outermost first. Relations of one
// label may call other labels; a label met again while it is on the stack
// calls itself, and such calls have no finite relation.

#include <algorithm>
#include <string>
#include <vector>

namespace its {

// Keeps a label on the stack for the lifetime of the frame, also when
// building the relation throws.
class LabelFrame {
 public:
  LabelFrame(std::vector<std::string>& stack, const std::string& label) : stack_(stack) { stack_.push_back(label); }
  ~LabelFrame() { stack_.pop_back(); }
  LabelFrame(const LabelFrame&) = delete;
  LabelFrame& operator=(const LabelFrame&) = delete;

 private:
  std::vector<std::string>& stack_;
};

inline bool isInProgress(const std::vector<std::string>& stack, const std::string& label) {
  return std::find(stack.begin(), stack.end(), label) != stack.end();
}

// The calls from the outermost label to label: "a" -> "b" -> "label", each
// label between double quotes.
inline std::string callChain(const std::vector<std::string>& stack, const std::string& label) {
  std::string chain;
  for (const std::string& l : stack) chain += "\"" + l + "\" -> ";
  return chain + "\"" + label + "\"";
}

}  // namespace its
