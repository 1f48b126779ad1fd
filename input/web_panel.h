#pragma once
// The web panel in the lower right corner of the table: the browser shows
// the server's page over its placeholder picture Bird once the page has
// loaded. After the first navigation error it is hidden for good, so a
// missing or broken page leaves the picture in place.
#include <string>

namespace input {

// The browser's document-complete event: the panel over Bird, 2 pixels in
// from its top left corner, unless an error was seen.
void WebBrowser1_DocumentComplete(const std::string& url);
// The browser's navigate-error event: hides the panel and keeps later
// completed pages from showing it.
void WebBrowser1_NavigateError(const std::string& url, int statusCode);

}  // namespace input
