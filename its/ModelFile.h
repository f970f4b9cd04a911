#pragma once
// The one way into the model for a model file, whatever its family: the file
// is read once (so that standard input or a pipe can be read), its kind
// decided (its/ModelFileKind.h), its types declared and the analysed instance
// set.

#include <string>

#include "its/ModelFileKind.h"

namespace its {

class ITSModel;

// The whole text of the model file at path; "-" reads standard input. A
// UTF-8 byte order mark at its very start is the encoding's, not the model's:
// it is left out, so that every reader reads, counts and places its messages
// as in the file without it. A file that does not exist, is a folder or
// cannot be read throws std::runtime_error("Unable to read the model file
// <path>: <reason>").
std::string readModelFile(const std::string& path);

// Reads the model file at path once, decides its kind from the path and the
// text, and fills model: a GAL, a DVE translation or an ETF type is declared
// and instantiated as "main" in its state "init"; a specification declares
// its types and names its instance. Returns the kind read.
//
// Reading errors are reported by each family's reader, which ends the
// process with exit code 1 (a DVE file that does not read or translate ends
// it the same way, after the reader's messages); a reader that throws a
// std::runtime_error or std::invalid_argument instead ends it the same way,
// with the exception's message as its last line before the notes. When the
// name chose the reader (".gal", ".etf", ".dve") and the text read from its
// start says another language (modelLanguageOfText), a line after the
// reader's says so, in place of the caller's own note on the stop if any
// (ddd/FatalStop.h). A specification without its "main" line is the GAL
// reader's to refuse, as is any other reading error.
ModelFileKind loadModelFile(const std::string& path, ITSModel& model);

// The same for a file known to be of the given kind (nothing is guessed).
void loadModelFile(const std::string& path, ITSModel& model, ModelFileKind kind);

// A GAL model file, or the first GAL of a specification, for an analysis of
// one GAL: reads the file at path once and instantiates a GAL as "main" in
// its state "init". A text that is a specification by its text alone
// (modelFileKindOf, whatever the name) is read whole, every reading error of
// it ending the process as in loadModelFile, and the instance is of the
// first GAL type it declares, whatever its "main" names; any other text is
// read as one GAL. A specification that declares no GAL throws
// std::runtime_error("The model file <path> declares no GAL to analyse.").
void loadGalModelFile(const std::string& path, ITSModel& model);

}  // namespace its
