// Context-menu entry that hands the order page to the extractor: the page's order
// text goes onto the clipboard, then the kestrelprinter URL starts the extractor.

const MENU_ID = "kestrel-extract-order";
const EXTRACT_URL = "kestrelprinter://exportfileorder/";

chrome.runtime.onInstalled.addListener(() => {
  chrome.contextMenus.removeAll(() => {
    chrome.contextMenus.create({
      id: MENU_ID,
      title: "提取订单至Kestrel批量自由打印",
      contexts: ["page", "frame", "selection", "link", "image"]
    });
  });
});

// Runs inside the page. The order text is the selected text; without a selection it
// is the receiver block ("<kestrel>" + the first address element's HTML +
// "</kestrel>", empty when the page has none) followed by the body's HTML.
async function copyOrderText() {
  let text = String(window.getSelection ? window.getSelection() : "");
  if (text === "") {
    let block = "";
    for (const id of ["J_BlockBuyerModifyAddress", "J_BlockBuyerAddress", "J_main_address_detail"]) {
      const element = document.getElementById(id);
      if (element) {
        block = "<kestrel>" + element.innerHTML + "</kestrel>";
        break;
      }
    }
    text = block + document.body.innerHTML;
  }
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch (e) {
    // Without clipboard-API access (the page not focused) copy through a selection.
    const area = document.createElement("textarea");
    area.value = text;
    area.style.position = "fixed";
    area.style.opacity = "0";
    document.documentElement.appendChild(area);
    area.select();
    const copied = document.execCommand("copy");
    area.remove();
    return copied;
  }
}

chrome.contextMenus.onClicked.addListener(async (info, tab) => {
  if (info.menuItemId !== MENU_ID || !tab || tab.id === undefined) {
    return;
  }
  const target = { tabId: tab.id };
  if (info.frameId !== undefined) {
    target.frameIds = [info.frameId];
  }
  const results = await chrome.scripting.executeScript({ target, func: copyOrderText });
  if (results && results[0] && results[0].result) {
    await chrome.tabs.update(tab.id, { url: EXTRACT_URL });
  }
});
