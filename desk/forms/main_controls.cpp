/*
 * Fills every MainControls handle by looking the control up in the window by object name and type,
 * remembering the name of the first control that is not found. The control itself is returned only
 * when no lookup failed; otherwise missing names the first failure.
 */
#include "desk/forms/main_controls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace desk::forms {

namespace {

// Sets each handle to the window's control of its name and kind, keeping the name of
// the first one that is not there.
class ControlFinder {
public:
    // Both references are kept, so window and missing must outlive the finder.
    ControlFinder(const QWidget& window, std::string& missing) : window_(window), missing_(missing) {}

    template <class Control>
    void operator()(Control*& handle, const char* name)
    {
        // findChild searches all descendants, not only direct children; a control with the right
        // name but another type also yields null and counts as missing.
        handle = window_.findChild<Control*>(QString::fromUtf8(name));
        // Only the first failure is recorded; later lookups still run and may leave further
        // handles null.
        if (handle == nullptr && missing_.empty()) {
            missing_ = name;
        }
    }

    // The boxes that both address pages have, named "<kind><group>_<part>" as the layout
    // names them; personName is the part of the name box.
    void operator()(AddressBoxes& boxes, const std::string& group, const char* personName)
    {
        // For the group "发件信息", box("编辑框_", "公司") gives "编辑框_发件信息_公司". The temporary string lives
        // to the end of each full call, so its c_str stays valid while the lookup runs.
        const auto box = [&group](const char* kind, const char* part) { return kind + group + "_" + part; };
        (*this)(boxes.name, box("编辑框_", personName).c_str());
        (*this)(boxes.company, box("编辑框_", "公司").c_str());
        (*this)(boxes.mobile, box("编辑框_", "手机").c_str());
        (*this)(boxes.phone, box("编辑框_", "座机").c_str());
        (*this)(boxes.region.province, box("组合框_", "省").c_str());
        (*this)(boxes.region.city, box("组合框_", "市").c_str());
        (*this)(boxes.region.district, box("组合框_", "区").c_str());
        (*this)(boxes.street, box("编辑框_", "详细地址").c_str());
        (*this)(boxes.zip, box("编辑框_", "邮编").c_str());
    }

private:
    const QWidget& window_;
    std::string& missing_;
};

}  // namespace

std::optional<MainControls> FindMainControls(const QWidget& window, std::string& missing)
{
    // Cleared first so that a name left over from an earlier call cannot make this call look
    // failed.
    missing.clear();
    MainControls c;
    ControlFinder find(window, missing);
    find(c.openWorkbook, "按钮_打开Excel");
    find(c.refresh, "按钮_刷新显示");
    find(c.listFilter, "组合框_显示数据");
    find(c.sheets, "组合框_表名");
    find(c.fieldMapping, "按钮_设置对应字段");
    find(c.clearDatabase, "按钮_清空数据库");
    find(c.keyword, "编辑框_搜索关键词");
    find(c.search, "按钮_查询");
    find(c.installBrowserMenu, "按钮_安装浏览器右键菜单");
    find(c.uninstallBrowserMenu, "按钮_卸载浏览器右键菜单");

    find(c.senderList, "超级列表框_发件人地址信息列表");
    find(c.saveSender, "按钮_添加地址到数据库");
    find(c.deleteSender, "按钮_删除地址到数据库");

    find(c.numberingRule, "组合框_联想填充");
    find(c.startNumber, "编辑框_起始单号");
    find(c.submitNumbers, "按钮_提交单号");

    find(c.orderTabs, "高级选择夹_订单修改");
    // The sender page's shared address boxes; the three boxes only the sender page has follow.
    find(c.sender, "发件信息", "发件人姓名");
    find(c.sender.sellerId, "编辑框_发件信息_卖家ID");
    find(c.sender.shopName, "编辑框_发件信息_网店名称");
    find(c.sender.shopAddress, "编辑框_发件信息_网店地址");
    find(c.recipient, "收件信息", "收件人姓名");
    find(c.recipient.buyerId, "编辑框_收件信息_买家ID");
    find(c.recipient.goods, "编辑框_收件信息_订单详情");
    find(c.recipient.note, "编辑框_收件信息_自定义备注");

    find(c.copies, "编辑框_打印份数");
    find(c.printNumber, "编辑框_打印编号");
    find(c.saveChanges, "按钮_保存修改");
    find(c.deleteTicked, "按钮_删除选中");
    find(c.addEntry, "按钮_添加新条目");

    find(c.templateName, "组合框_模板名称");
    find(c.chooseTemplate, "按钮_选择模板");
    find(c.calibrateTemplate, "按钮_校准模板");
    find(c.printerList, "超级列表框_快递配置_批量自由打印");
    find(c.print, "按钮_打印");
    find(c.preview, "按钮_预览");
    find(c.exportList, "按钮_导出");
    // By now every handle has been looked up; on failure the partly filled struct is discarded.
    if (!missing.empty()) {
        return std::nullopt;
    }
    return c;
}

}  // namespace desk::forms
