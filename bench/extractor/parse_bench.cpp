// Reading a 1 MB Taobao order page into an order row, beside a plain removal of its
// tags with the same expression the cleaning uses; and pages of 20,000 items of both
// layouts, whose goods line holds every item.
#include "extractor/order_page.h"
#include "platform/gbk.h"

#include <benchmark/benchmark.h>
#include <boost/regex.hpp>

namespace {

// An order page of about 1 MB: the order's cells, then item rows, each with a title,
// a price and a quantity, and some mark-up between them.
const std::string& OrderPage()
{
    static const std::string page = [] {
        std::string utf8 =
            "<div id=\"page\"><table class=\"order-info\"><tbody>"
            "<tr><th>买家昵称：</th><td><a href=\"//member.example/u?id=1\" class=\"nickname\">tb_lily88</a></td></tr>"
            "<tr><th>收货地址：</th><td>李丽，13912345678，0571-86001234，浙江省 杭州市 西湖区 文三路 90号，310012</td></tr>"
            "<tr><th>买家留言：</th><td>请&nbsp;周末送货</td></tr>"
            "<tr><th>运单号：</th><td>3101234567890</td></tr></tbody></table>"
            "<div class=\"bz\">备忘：<b>送赠品</b></div></div><table class=\"order-list\"><tbody>\n";
        for (int i = 0; utf8.size() < 1024 * 1024; ++i) {
            const std::string n = std::to_string(i);
            utf8 += "<tr class=\"order-item\"><td class=\"item\"><a href=\"//item.example/" + n +
                    "\" target=\"_blank\"><img alt=\"查看宝贝详情\" src=\"//img.example/" + n +
                    ".jpg\"></a><a title=\"纯棉T恤 白色 L 款" + n + "\" href=\"//item.example/" + n +
                    "\">纯棉T恤 白色 L 款" + n + "</a><span class=\"sku\">颜色分类：白色</span></td>" +
                    "<td class=\"price\">39.00</td><td class=\"num\">" + std::to_string(i % 5 + 1) + "</td></tr>\n";
        }
        utf8 += "</tbody></table>";
        return platform::Utf8ToGbk(utf8);
    }();
    return page;
}

// A page of the given layout with `items` item rows and little else.
std::string PageWithItems(bool tmall, int items)
{
    std::string utf8 =
        tmall ? "<div class=\"service\">天猫热线:400-000-0000</div>"
                "<div id=\"J_main_address_detail\">李丽，13912345678，浙江省 杭州市 西湖区 文三路 90号</div>"
                "<div class=\"bought-listform-maincontent\">\n"
              : "<table><tr><th>收货地址：</th><td>李丽，13912345678，浙江省 杭州市 西湖区 文三路 90号</td>"
                "</tr></table><table>\n";
    for (int i = 0; i < items; ++i) {
        const std::string n = std::to_string(i);
        const std::string count = std::to_string(i % 5 + 1);
        utf8 +=
            tmall
                ? "<div class=\"header-item\"><a href=\"//detail.example/" + n +
                      "\" title=\"查看宝贝详情\"></a><div class=\"item-meta\"><a>不锈钢真空保温杯男女学生便携大容量车载水杯 500ml 款" +
                      n + "</a></div><div class=\"header-count\">" + count + "</div></div>\n"
                : "<tr class=\"order-item\"><td><img alt=\"查看宝贝详情\"><a title=\"2024新款纯棉短袖T恤男士宽松圆领半袖上衣 白色 L 款" +
                      n + "\">纯棉T恤</a></td><td class=\"num\">" + count + "</td></tr>\n";
    }
    utf8 += tmall ? "</div><div class=\"header-content-logistics\">物流信息</div>" : "</table>";
    return platform::Utf8ToGbk(utf8);
}

// state.range(0): 1 for the Tmall layout, 0 for the Taobao layout.
void ParsePageOf20000Items(benchmark::State& state)
{
    const std::string page = PageWithItems(state.range(0) == 1, 20000);
    for (auto _ : state) {
        common::orders::OrderRecord record = extractor::ParseOrderPage(page);
        benchmark::DoNotOptimize(record);
    }
    state.SetLabel(state.range(0) == 1 ? "tmall" : "taobao");
}

void ParseOrderPage1MB(benchmark::State& state)
{
    const std::string& page = OrderPage();
    for (auto _ : state) {
        common::orders::OrderRecord record = extractor::ParseOrderPage(page);
        benchmark::DoNotOptimize(record);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}

void RegexStripTags1MB(benchmark::State& state)
{
    const std::string& page = OrderPage();
    const boost::regex tag("<.*?>", boost::regex::perl);
    for (auto _ : state) {
        std::string text = boost::regex_replace(page, tag, "");
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}

}  // namespace

BENCHMARK(ParseOrderPage1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(RegexStripTags1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(ParsePageOf20000Items)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
