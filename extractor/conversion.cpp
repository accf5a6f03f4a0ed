/*
 * Runs one batch over the listed entries. A Run holds what must last for the whole batch: the
 * names given out, the log, the extractor and the growing result. For each checked entry it picks
 * an output path, extracts to it, and then counts and logs the movie or records a failure. Control
 * returns to the caller's callbacks between entries, so a stop takes effect only there.
 */
#include "extractor/conversion.h"

#include "extractor/captions.h"
#include "extractor/extraction_log.h"
#include "extractor/folder_paths.h"
#include "extractor/output_names.h"

namespace extractor {

namespace {

class Run {
 public:
  explicit Run(const std::string& targetFolder)
      : names_(folderPrefix(targetFolder)), log_(folderPrefix(targetFolder) + kLogName) {}

  void convert(const std::string& source) {
    std::string output = names_.next(source);
    Extraction movie = extractor_.extract(source, output);
    switch (movie.status) {
      case ExtractStatus::Extracted:
        ++result_.converted;
        // The movie is already counted: a log line that cannot be added does not undo the
        // conversion or end the batch.
        if (log_.append(movie, output) != 0) result_.logFailure = log_.path();
        break;
      case ExtractStatus::WriteFailed:
        result_.failures.push_back({source, output, movie.status, movie.error});
        break;
      case ExtractStatus::Unreadable:
        result_.failures.push_back({source, {}, movie.status, movie.error});
        break;
      // A program without a movie is no failure and leaves no trace in the result.
      case ExtractStatus::NoMovie:
        break;
    }
  }

  ConversionResult& result() { return result_; }

 private:
  OutputNames names_;
  ExtractionLog log_;
  MovieExtractor extractor_;
  ConversionResult result_;
};

}  // namespace

ConversionResult convertFiles(const std::vector<ListEntry>& entries,
                              const std::string& targetFolder, bool& stop,
                              const ConversionEvents& events) {
  stop = false;
  Run run(targetFolder);
  for (std::size_t n = 0; n < entries.size(); ++n) {
    if (events.selectEntry) events.selectEntry(n);
    if (entries[n].checked) {
      if (events.showCaption)
        events.showCaption(progressCaption(n, entries.size(), entries[n].path));
      run.convert(entries[n].path);
    }
    // Runs for unchecked entries too, so a long unchecked stretch can still be stopped.
    if (events.runPendingEvents) events.runPendingEvents();
    if (stop) {
      stop = false;
      run.result().stopped = true;
      break;
    }
  }
  return std::move(run.result());
}

}  // namespace extractor
