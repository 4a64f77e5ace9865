#include "desk/browser/browser_integration_script.h"

#include "common/text.h"
#include "platform/gbk.h"

namespace desk::browser {

namespace {

const char* const kPlaceholder = "{orderpick.exe}";

// The order text is the selected text, or the receiver block between "<kestrel>" and
// "</kestrel>" (the first of the page's address elements that exists) followed by the
// body's HTML. The run line quotes the extractor's path (VBScript doubles quotes in a
// string); the alert names it plainly.
const char* const kScriptLines[] = {
    "<html>",
    "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\"></head>",
    "<body>",
    "<script language=\"JavaScript\">",
    "var win = external.menuArguments;",
    "var doc = win.document;",
    "var addr = \"\";",
    "var ids = [\"J_BlockBuyerModifyAddress\", \"J_BlockBuyerAddress\", \"J_main_address_detail\"];",
    "for (var i = 0; i < ids.length; i++) {",
    "  try {",
    "    var el = doc.getElementById(ids[i]);",
    "    if (el != null) { addr = \"<kestrel>\" + el.innerHTML + \"</kestrel>\"; break; }",
    "  } catch (e) {}",
    "}",
    "window.clipboardData.clearData();",
    "try {",
    "  var sel = doc.selection.createRange().text;",
    "  if (sel == null || sel == \"\") {",
    "    window.clipboardData.setData(\"Text\", addr + doc.body.innerHTML);",
    "  } else {",
    "    window.clipboardData.setData(\"Text\", sel);",
    "  }",
    "} catch (e) {",
    "  window.clipboardData.setData(\"Text\", addr + doc.body.innerHTML);",
    "}",
    "</script>",
    "<script language=\"VBScript\">",
    "On Error Resume Next",
    "Dim shell",
    "Set shell = CreateObject(\"wscript.shell\")",
    "shell.Run \"\"\"{orderpick.exe}\"\" //exportfileorder/\", 0, False",
    "If Err.Number <> 0 Then",
    "  alert \"未找到{orderpick.exe}，请在Kestrel选项中选择重建IE右键菜单\"",
    "End If",
    "</script>",
    "</body>",
    "</html>",
};

}  // namespace

std::string PageScriptTemplate()
{
    std::string utf8;
    for (const char* line : kScriptLines) {
        utf8 += line;
        utf8 += "\r\n";
    }
    return platform::Utf8ToGbk(utf8);
}

std::string PageScriptFor(const std::string& extractorPath)
{
    return common::TextReplace(PageScriptTemplate(), kPlaceholder, extractorPath);
}

}  // namespace desk::browser
