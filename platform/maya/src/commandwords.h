#pragma once
// A command line split into words: blanks separate, a double-quoted string is
// one word with its escapes (\" \\ \n \t \r) resolved, and one trailing ';'
// ends the command.

#include <string>
#include <vector>

namespace MayaStandIn {

// False with the reason when a string is not closed or text follows the ';'.
bool SplitCommand(const std::string& text, std::vector<std::string>& words, std::string& error);

}  // namespace MayaStandIn
