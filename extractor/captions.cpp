/*
 * Puts together the Chinese captions and messages shown around a search and a conversion, from
 * counts, paths and the conversion's result.
 */
#include "extractor/captions.h"

namespace extractor {

std::string searchingCaption(const std::string& folder) { return "正在搜索：" + folder; }

std::string searchDoneCaption(std::size_t found) {
  return "共找到：" + std::to_string(found) + "个文件";
}

std::string foundLabel(std::size_t found) { return "共找到:" + std::to_string(found) + "个文件"; }

std::string progressCaption(std::size_t index, std::size_t count, const std::string& path) {
  // Shown counting from 1: index 0 of 5 gives "1/5".
  return std::to_string(index + 1) + "/" + std::to_string(count) + "当前文件：" + path;
}

std::string conversionSummary(const ConversionResult& result) {
  std::string text = "共:" + std::to_string(result.converted) + "个文件转换成功！";
  std::string unwritten, unread;
  // A failed write is listed by its output path, any other failure by its source; a list left
  // empty gets no heading.
  for (const FileFailure& failure : result.failures) {
    if (failure.status == ExtractStatus::WriteFailed) {
      unwritten += "\r\n" + failure.output;
    } else {
      unread += "\r\n" + failure.source;
    }
  }
  if (!unwritten.empty()) text += "\r\n\r\n以下文件未能写入：" + unwritten;
  if (!unread.empty()) text += "\r\n\r\n以下文件未能读取：" + unread;
  if (!result.logFailure.empty()) text += "\r\n\r\n日志未能写入：\r\n" + result.logFailure;
  return text;
}

}  // namespace extractor
