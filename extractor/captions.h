#pragma once
#include <cstddef>
#include <string>

#include "extractor/conversion.h"

namespace extractor {

inline constexpr char kIdleCaption[] = "Harrowsifter——Tarnwick";

// The window caption while a folder is searched: "正在搜索：" and the folder.
std::string searchingCaption(const std::string& folder);
// The caption when a search has ended: "共找到：", the count, "个文件".
std::string searchDoneCaption(std::size_t found);
// The text above the file list: "共找到:", the count, "个文件".
std::string foundLabel(std::size_t found);
// The caption while entry index (0-based) of count is converted.
std::string progressCaption(std::size_t index, std::size_t count, const std::string& path);

// The text of the box that ends a conversion: the count of movies written,
// then each file that failed and the log if it could not be written.
std::string conversionSummary(const ConversionResult& result);

}  // namespace extractor
