<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>BatchTool</name>
    <message>
        <source>Not a resolution in dpi: %1
</source>
        <translation>不是以 dpi 表示的分辨率：%1
</translation>
    </message>
    <message>
        <source>Printer &quot;%1&quot; is not installed.
</source>
        <translation>未安装打印机“%1”。
</translation>
    </message>
    <message>
        <source>No printers are installed.
</source>
        <translation>没有安装任何打印机。
</translation>
    </message>
    <message>
        <source>Not a value for %1: %2
</source>
        <translation>%1 不接受这个值：%2
</translation>
    </message>
    <message>
        <source>Cannot write %1
</source>
        <translation>无法写入 %1
</translation>
    </message>
    <message>
        <source>writes the workbook&apos;s records to standard output, tab-separated UTF-8</source>
        <translation>把工作簿的记录写到标准输出，UTF-8 编码，以制表符分隔</translation>
    </message>
    <message>
        <source>writes every record&apos;s label into a PDF, at --dpi dots per inch (300)</source>
        <translation>把每条记录的标签写入一个 PDF，分辨率为 --dpi 每英寸点数（默认 300）</translation>
    </message>
    <message>
        <source>shows the printer&apos;s settings (kept with the window&apos;s), sets those given
and says how a run would reach the printer</source>
        <translation>显示打印机的设置（与窗口共用），设置给出的各项，
并说明打印时如何送达打印机</translation>
    </message>
    <message>
        <source>usage:</source>
        <translation>用法：</translation>
    </message>
    <message>
        <source>Errors go to standard error, with exit status 1.</source>
        <translation>错误信息写到标准错误，退出状态为 1。</translation>
    </message>
    <message>
        <source>prints every record&apos;s label on --printer (the default printer), as
the window does, with the printer&apos;s settings; --wait returns once
CUPS has finished every job; --records LIST (also for render) takes
only those records, numbered from 1 in the workbook, like 5-20,31
or 40- (in place of the template&apos;s selection)</source>
        <translation>在 --printer 指定的打印机（默认打印机）上打印每条记录的标签，
与窗口中一样使用该打印机的设置；加 --wait 时等 CUPS
完成全部作业后才返回；--records 列表（render 也可用）只取这些记录，
按工作簿中的顺序从 1 编号，如 5-20,31 或 40-
（代替模板中的记录选择）</translation>
    </message>
</context>
<context>
    <name>Expression</name>
    <message>
        <source>Format &quot;%1&quot; in &quot;[%2]&quot;: %3</source>
        <translation>“[%2]”中的格式“%1”：%3</translation>
    </message>
    <message>
        <source>&quot;[%1]&quot; is no serial: write [Serial(start,step,width)] with whole numbers, step at most %2, width at most %3</source>
        <translation>“[%1]”不是序号：请写作 [Serial(起始,步长,宽度)]，均为整数，步长最大 %2，宽度最大 %3</translation>
    </message>
</context>
<context>
    <name>Prepare</name>
    <message>
        <source>Record %1: the number of copies &quot;%2&quot; is not a whole number from 0 to %3; the record is not printed</source>
        <translation>记录 %1：份数“%2”不是 0 到 %3 之间的整数；该记录不打印</translation>
    </message>
    <message>
        <source>Record %1: the %2 data &quot;%3&quot; has a wrong check digit, the right one is %4; the label is not printed</source>
        <translation>记录 %1：%2 数据“%3”的校验位错误，正确的应为 %4；该标签不打印</translation>
    </message>
    <message>
        <source>Start at label %1: a page holds %2 labels; the first label goes to label %2</source>
        <translation>起始标签 %1：一页只有 %2 张标签；第一张标签放在第 %2 张的位置</translation>
    </message>
    <message>
        <source>Text &quot;%1&quot;: format &quot;%2&quot;: %3</source>
        <translation>文本“%1”：格式“%2”：%3</translation>
    </message>
    <message>
        <source>No record of %1 is in the selection %2: it has %3 records</source>
        <translation>%1 没有记录在选择范围 %2 之内：它共有 %3 条记录</translation>
    </message>
    <message>
        <source>A number of copies that is not a whole number from 0 to %1 (the record is not printed)</source>
        <translation>份数不是 0 到 %1 之间的整数（该记录不打印）</translation>
    </message>
    <message>
        <source>record %1: %2</source>
        <translation>记录 %1：%2</translation>
    </message>
    <message>
        <source>A wrong %1 check digit (the label is not printed)</source>
        <translation>%1 校验位错误（该标签不打印）</translation>
    </message>
    <message>
        <source>record %1: %2, right digit %3</source>
        <translation>记录 %1：%2，正确校验位 %3</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Page header</source>
        <translation>页眉</translation>
    </message>
    <message>
        <source>Page footer</source>
        <translation>页脚</translation>
    </message>
    <message>
        <source>Master data</source>
        <translation>主数据</translation>
    </message>
    <message>
        <source>lies outside the page</source>
        <translation>超出了页面</translation>
    </message>
    <message>
        <source>%1 dot a module at %2 dpi; it needs at least 2 to scan reliably</source>
        <translation>在 %2 dpi 下模块宽 %1 点；至少需要 2 点才能可靠扫描</translation>
    </message>
    <message>
        <source>its box cuts the symbol or its quiet zone</source>
        <translation>对象框裁掉了条码或其空白区</translation>
    </message>
    <message>
        <source>the page edge cuts the symbol or its quiet zone</source>
        <translation>页面边缘裁掉了条码或其空白区</translation>
    </message>
    <message>
        <source>&quot;%1&quot; reaches into its quiet zone</source>
        <translation>“%1”伸入了条码的空白区</translation>
    </message>
    <message>
        <source>Label templates (*.lbt);;All files (*)</source>
        <translation>标签模板 (*.lbt);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Roll %1 x %2 mm</source>
        <translation>卷纸 %1 x %2 mm</translation>
    </message>
    <message>
        <source>A4 sheet %1 x %2, %3 x %4 mm</source>
        <translation>A4 整张 %1 x %2，%3 x %4 mm</translation>
    </message>
    <message>
        <source>Own %1 x %2 mm</source>
        <translation>自定 %1 x %2 mm</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
</context>
<context>
    <name>Tfrm_barcode</name>
    <message>
        <source>Printer settings…</source>
        <translation>打印机设置…</translation>
    </message>
</context>
<context>
    <name>lbl::boxes</name>
    <message>
        <source>The following errors occurred:</source>
        <translation>出现了以下错误：</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>未知错误</translation>
    </message>
</context>
<context>
    <name>lbl::data</name>
    <message>
        <source>sheet &quot;%1&quot;: %2 %3 too large: %4 cells (at most %5)</source>
        <translation>工作表“%1”：%2 %3 过大：%4 个单元格（最多 %5 个）</translation>
    </message>
    <message>
        <source>used range</source>
        <translation>已用区域</translation>
    </message>
    <message>
        <source>range</source>
        <translation>区域</translation>
    </message>
    <message>
        <source>sheet &quot;%1&quot;: not a range: &quot;%2&quot;</source>
        <translation>工作表“%1”：不是区域：“%2”</translation>
    </message>
</context>
<context>
    <name>lbl::designer::DataPanel</name>
    <message>
        <source>Drag a field onto a band for a text; hold Ctrl for a Code 128 barcode.</source>
        <translation>把字段拖到数据带上生成文本；按住 Ctrl 拖放则生成 Code 128 条码。</translation>
    </message>
    <message>
        <source>No data fields.
The fields of the imported workbook are listed here.</source>
        <translation>没有数据字段。
导入的工作簿的字段会列在这里。</translation>
    </message>
</context>
<context>
    <name>lbl::designer::DesignCanvas</name>
    <message>
        <source>Barcode cannot show: %1</source>
        <translation>条码无法显示：%1</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>Ctrl+Enter applies, Esc cancels</source>
        <translation>Ctrl+Enter 确定，Esc 取消</translation>
    </message>
</context>
<context>
    <name>lbl::designer::Designer</name>
    <message>
        <source>Design</source>
        <translation>设计</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>属性</translation>
    </message>
    <message>
        <source>Data fields</source>
        <translation>数据字段</translation>
    </message>
    <message>
        <source>Checks</source>
        <translation>检查</translation>
    </message>
    <message>
        <source>X %1 mm   Y %2 mm</source>
        <translation>X %1 mm   Y %2 mm</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Insert</source>
        <translation>插入(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Arrange</source>
        <translation>排列(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>视图(&amp;V)</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>新建(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>打开(&amp;O)…</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Save &amp;As…</source>
        <translation>另存为(&amp;A)…</translation>
    </message>
    <message>
        <source>P&amp;rinter settings…</source>
        <translation>打印机设置(&amp;R)…</translation>
    </message>
    <message>
        <source>&amp;Preview</source>
        <translation>预览(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>关闭(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>撤销(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>重做(&amp;R)</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>剪切(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>粘贴(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>删除(&amp;D)</translation>
    </message>
    <message>
        <source>Select &amp;all in band</source>
        <translation>全选数据带内对象(&amp;A)</translation>
    </message>
    <message>
        <source>Objects</source>
        <translation>对象</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>Barcode</source>
        <translation>条码</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>线条</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>Master data band</source>
        <translation>主数据带</translation>
    </message>
    <message>
        <source>Page header band</source>
        <translation>页眉带</translation>
    </message>
    <message>
        <source>Page footer band</source>
        <translation>页脚带</translation>
    </message>
    <message>
        <source>Remove current band</source>
        <translation>删除当前数据带</translation>
    </message>
    <message>
        <source>Arrange</source>
        <translation>排列</translation>
    </message>
    <message>
        <source>Align left edges</source>
        <translation>左对齐</translation>
    </message>
    <message>
        <source>Align horizontal centres</source>
        <translation>水平居中对齐</translation>
    </message>
    <message>
        <source>Align right edges</source>
        <translation>右对齐</translation>
    </message>
    <message>
        <source>Align top edges</source>
        <translation>顶端对齐</translation>
    </message>
    <message>
        <source>Align vertical centres</source>
        <translation>垂直居中对齐</translation>
    </message>
    <message>
        <source>Align bottom edges</source>
        <translation>底端对齐</translation>
    </message>
    <message>
        <source>Distribute horizontally</source>
        <translation>水平等距分布</translation>
    </message>
    <message>
        <source>Distribute vertically</source>
        <translation>垂直等距分布</translation>
    </message>
    <message>
        <source>Bring to front</source>
        <translation>置于顶层</translation>
    </message>
    <message>
        <source>Send to back</source>
        <translation>置于底层</translation>
    </message>
    <message>
        <source>Show grid</source>
        <translation>显示网格</translation>
    </message>
    <message>
        <source>Snap to grid</source>
        <translation>对齐网格</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source>Grid step</source>
        <translation>网格间距</translation>
    </message>
    <message>
        <source>Data and zoom</source>
        <translation>数据和缩放</translation>
    </message>
    <message>
        <source>First record</source>
        <translation>第一条记录</translation>
    </message>
    <message>
        <source>Previous record</source>
        <translation>上一条记录</translation>
    </message>
    <message>
        <source>Next record</source>
        <translation>下一条记录</translation>
    </message>
    <message>
        <source>Last record</source>
        <translation>最后一条记录</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>适合</translation>
    </message>
    <message>
        <source>Zoom (Ctrl+wheel)</source>
        <translation>缩放（Ctrl+滚轮）</translation>
    </message>
    <message>
        <source> Zoom </source>
        <translation> 缩放 </translation>
    </message>
    <message>
        <source>Page of the template</source>
        <translation>模板的页</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>第 %1 页</translation>
    </message>
    <message>
        <source>Click an object to select it; drag fields from the data panel onto a band.</source>
        <translation>单击对象即可选中；把字段从数据面板拖到数据带上。</translation>
    </message>
    <message>
        <source>%1: %2 x %3 mm at %4, %5 mm</source>
        <translation>%1：%2 x %3 mm，位于 %4, %5 mm</translation>
    </message>
    <message>
        <source>%1 objects selected</source>
        <translation>已选中 %1 个对象</translation>
    </message>
    <message>
        <source>No checks</source>
        <translation>检查无问题</translation>
    </message>
    <message>
        <source>Checks: %1</source>
        <translation>检查：%1 项</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>未命名</translation>
    </message>
    <message>
        <source>Label designer - %1%2</source>
        <translation>标签设计器 - %1%2</translation>
    </message>
    <message>
        <source> No data </source>
        <translation> 无数据 </translation>
    </message>
    <message>
        <source> No records </source>
        <translation> 无记录 </translation>
    </message>
    <message>
        <source> Record %1 of %2 </source>
        <translation> 第 %1 条，共 %2 条 </translation>
    </message>
    <message>
        <source>Load picture</source>
        <translation>载入图片</translation>
    </message>
    <message>
        <source>Pictures (*.png *.jpg *.jpeg);;All files (*)</source>
        <translation>图片 (*.png *.jpg *.jpeg);;所有文件 (*)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a PNG or JPEG picture</source>
        <translation>“%1”不是 PNG 或 JPEG 图片</translation>
    </message>
    <message>
        <source>Open label template</source>
        <translation>打开标签模板</translation>
    </message>
    <message>
        <source>label</source>
        <translation>标签</translation>
    </message>
    <message>
        <source>Save label template as</source>
        <translation>标签模板另存为</translation>
    </message>
    <message>
        <source>the new label template</source>
        <translation>新标签模板</translation>
    </message>
    <message>
        <source>Save changes to %1?</source>
        <translation>是否保存对 %1 的修改？</translation>
    </message>
    <message>
        <source>Page set&amp;up…</source>
        <translation>页面设置(&amp;U)…</translation>
    </message>
</context>
<context>
    <name>lbl::designer::PageSetupDialog</name>
    <message>
        <source>Page setup</source>
        <translation>页面设置</translation>
    </message>
    <message>
        <source>Paper</source>
        <translation>纸张</translation>
    </message>
    <message>
        <source>Keep size</source>
        <translation>保存尺寸</translation>
    </message>
    <message>
        <source>Adds the width and height to the label stock list</source>
        <translation>把宽度和高度加入标签纸列表</translation>
    </message>
    <message>
        <source>Label stock</source>
        <translation>标签纸</translation>
    </message>
    <message>
        <source>Custom size</source>
        <translation>自定义尺寸</translation>
    </message>
    <message>
        <source>A4 (210 x 297 mm)</source>
        <translation>A4（210 x 297 mm）</translation>
    </message>
    <message>
        <source>A5 (148 x 210 mm)</source>
        <translation>A5（148 x 210 mm）</translation>
    </message>
    <message>
        <source>A6 (105 x 148 mm)</source>
        <translation>A6（105 x 148 mm）</translation>
    </message>
    <message>
        <source>Letter (215.9 x 279.4 mm)</source>
        <translation>信纸（215.9 x 279.4 mm）</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>纵向</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>横向</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>纸张尺寸</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Each record starts a page that grows with its content</source>
        <translation>每条记录另起一页，页高随内容增长</translation>
    </message>
    <message>
        <source>Margins</source>
        <translation>边距</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>左边距</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>上边距</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>右边距</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>下边距</translation>
    </message>
    <message>
        <source>Label columns</source>
        <translation>标签列</translation>
    </message>
    <message>
        <source>Columns</source>
        <translation>列数</translation>
    </message>
    <message>
        <source>Gap</source>
        <translation>间距</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>All pages</source>
        <translation>全部页</translation>
    </message>
    <message>
        <source>Pages of each run to print: 3, 2-5 or 4- (from page 4 on); empty for all</source>
        <translation>每次打印的页码：3、2-5 或 4-（从第 4 页起）；留空为全部</translation>
    </message>
    <message>
        <source>Copies</source>
        <translation>份数</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>页码</translation>
    </message>
    <message>
        <source>This template (%1 x %2 mm)</source>
        <translation>本模板（%1 x %2 mm）</translation>
    </message>
    <message>
        <source>All records, or e.g. 5-20,31</source>
        <translation>全部记录，或如 5-20,31</translation>
    </message>
    <message>
        <source>Records to print by their numbers: 5, 5-20, 7- (from 7 on), joined by commas; empty for all</source>
        <translation>按编号选择要打印的记录：5、5-20、7-（从第 7 条起），多项用逗号分隔；留空为全部</translation>
    </message>
    <message>
        <source>Records</source>
        <translation>记录</translation>
    </message>
    <message>
        <source>On a part-used sheet of labels, the position of the first label; the positions before it stay blank</source>
        <translation>用于已用过一部分的整张标签纸：第一张标签的位置，它之前的位置留空</translation>
    </message>
    <message>
        <source>Start at label</source>
        <translation>起始标签</translation>
    </message>
    <message>
        <source> of %1</source>
        <translation> / %1</translation>
    </message>
</context>
<context>
    <name>lbl::designer::PagesView</name>
    <message>
        <source>No pages: no record reached a master-data band.</source>
        <translation>没有页面：没有记录到达主数据带。</translation>
    </message>
</context>
<context>
    <name>lbl::designer::PropertyPanel</name>
    <message>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Position and size</source>
        <translation>位置和尺寸</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>左</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>上</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>Fields are written [rptDBDataset1.&quot;FIELD&quot;]; also [Page#], [Date], [Time].</source>
        <translation>字段写作 [rptDBDataset1.&quot;字段名&quot;]；另有 [Page#]、[Date]、[Time]。</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>字体</translation>
    </message>
    <message>
        <source> pt</source>
        <translation> 磅</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>粗体</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>斜体</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>下划线</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Centre</source>
        <translation>居中</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>右</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>下</translation>
    </message>
    <message>
        <source>Across</source>
        <translation>水平对齐</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>垂直对齐</translation>
    </message>
    <message>
        <source>Wrap words</source>
        <translation>自动换行</translation>
    </message>
    <message>
        <source>Shrink to fit</source>
        <translation>缩小以适合</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>L</source>
        <translation>左</translation>
    </message>
    <message>
        <source>T</source>
        <translation>上</translation>
    </message>
    <message>
        <source>R</source>
        <translation>右</translation>
    </message>
    <message>
        <source>B</source>
        <translation>下</translation>
    </message>
    <message>
        <source>Frame</source>
        <translation>边框</translation>
    </message>
    <message>
        <source>Frame width</source>
        <translation>边框宽度</translation>
    </message>
    <message>
        <source>Barcode</source>
        <translation>条码</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>Shown while the data gives no value</source>
        <translation>数据没有值时显示</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>示例</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Text under the bars</source>
        <translation>条下显示文字</translation>
    </message>
    <message>
        <source>Text font</source>
        <translation>文字字体</translation>
    </message>
    <message>
        <source> px</source>
        <translation> 像素</translation>
    </message>
    <message>
        <source>Text height</source>
        <translation>文字高度</translation>
    </message>
    <message>
        <source>Wide to narrow bar ratio (Code 39, ITF-14)</source>
        <translation>宽窄条比例（Code 39、ITF-14）</translation>
    </message>
    <message>
        <source>Ratio</source>
        <translation>宽窄比</translation>
    </message>
    <message>
        <source>Fit to box</source>
        <translation>适合对象框</translation>
    </message>
    <message>
        <source>The largest module of whole printer dots at which the symbol fits its box</source>
        <translation>条码仍能放进对象框的最大模块（打印机整点数）</translation>
    </message>
    <message>
        <source>Text sized to the symbol</source>
        <translation>文字大小随条码</translation>
    </message>
    <message>
        <source>Size to the symbol</source>
        <translation>大小随条码</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>线条</translation>
    </message>
    <message>
        <source>Filled</source>
        <translation>填充</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>Load PNG or JPEG…</source>
        <translation>载入 PNG 或 JPEG…</translation>
    </message>
    <message>
        <source>Keep proportions</source>
        <translation>保持比例</translation>
    </message>
    <message>
        <source>Band</source>
        <translation>数据带</translation>
    </message>
    <message>
        <source>Data set</source>
        <translation>数据集</translation>
    </message>
    <message>
        <source>An object needs a name.</source>
        <translation>对象必须有名称。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is already the name of another object or band.</source>
        <translation>“%1”已是另一个对象或数据带的名称。</translation>
    </message>
    <message>
        <source>No object selected</source>
        <translation>未选中对象</translation>
    </message>
    <message>
        <source>%1 objects (values of %2)</source>
        <translation>%1 个对象（显示 %2 的值）</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>模块</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source>Band %1</source>
        <translation>数据带 %1</translation>
    </message>
    <message>
        <source>Page header</source>
        <translation>页眉</translation>
    </message>
    <message>
        <source>Master data</source>
        <translation>主数据</translation>
    </message>
    <message>
        <source>Page footer</source>
        <translation>页脚</translation>
    </message>
    <message>
        <source>As imported</source>
        <translation>按导入原样</translation>
    </message>
    <message>
        <source>Applied to values that read as a number or a date: 0.00, #,##0.00, 0.0%, yyyy-MM-dd, yyyy/M/d HH:mm</source>
        <translation>用于可读作数字或日期的值：0.00、#,##0.00、0.0%、yyyy-MM-dd、yyyy/M/d HH:mm</translation>
    </message>
    <message>
        <source>2 decimals</source>
        <translation>2 位小数</translation>
    </message>
    <message>
        <source>Thousands, 2 decimals</source>
        <translation>千位分隔，2 位小数</translation>
    </message>
    <message>
        <source>Price in yuan</source>
        <translation>人民币价格</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>百分比</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Date and time</source>
        <translation>日期和时间</translation>
    </message>
    <message>
        <source>%1  (%2)</source>
        <translation>%1  (%2)</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>格式</translation>
    </message>
    <message>
        <source>One copy each</source>
        <translation>每条一份</translation>
    </message>
    <message>
        <source>Each record&apos;s label prints as many times as this field of the record says (0 or no value: none); left empty, once</source>
        <translation>每条记录的标签按该记录此字段的值打印相应份数（0 或无值：不打印）；留空则打印一份</translation>
    </message>
    <message>
        <source>Copies from</source>
        <translation>份数来自</translation>
    </message>
    <message>
        <source>Not a format, not kept: %1</source>
        <translation>不是格式，未保留：%1</translation>
    </message>
    <message>
        <source>%1 shows as %2</source>
        <translation>%1 显示为 %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is neither a field nor a whole number of copies.</source>
        <translation>“%1”既不是字段，也不是整数份数。</translation>
    </message>
    <message>
        <source>Not kept: %1</source>
        <translation>未保留：%1</translation>
    </message>
</context>
<context>
    <name>lbl::preview::PreviewPane</name>
    <message>
        <source>First page</source>
        <translation>第一页</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Last page</source>
        <translation>最后一页</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>适合</translation>
    </message>
    <message>
        <source>Fit the page</source>
        <translation>适合页面</translation>
    </message>
    <message>
        <source>No pages</source>
        <translation>没有页面</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>第 %1 页，共 %2 页</translation>
    </message>
</context>
<context>
    <name>lbl::preview::PrinterSettingsDialog</name>
    <message>
        <source>Printer Settings</source>
        <translation>打印机设置</translation>
    </message>
    <message>
        <source>Turn labels by 180°</source>
        <translation>标签旋转 180°</translation>
    </message>
    <message>
        <source>For a printer without a driver: the commands the program sends it.</source>
        <translation>用于没有驱动程序的打印机：程序发送给它的指令语言。</translation>
    </message>
    <message>
        <source>The printer&apos;s</source>
        <translation>按打印机</translation>
    </message>
    <message>
        <source>%1 dpi</source>
        <translation>%1 dpi</translation>
    </message>
    <message>
        <source> in/s</source>
        <translation> 英寸/秒</translation>
    </message>
    <message>
        <source>As the printer is set</source>
        <translation>按打印机的设置</translation>
    </message>
    <message>
        <source>Gap between labels</source>
        <translation>标签间隙</translation>
    </message>
    <message>
        <source>Black mark</source>
        <translation>黑标</translation>
    </message>
    <message>
        <source>Continuous</source>
        <translation>连续纸</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>指令语言：</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>分辨率：</translation>
    </message>
    <message>
        <source>Darkness (0-15):</source>
        <translation>打印浓度 (0-15)：</translation>
    </message>
    <message>
        <source>Speed:</source>
        <translation>打印速度：</translation>
    </message>
    <message>
        <source>Media sensing:</source>
        <translation>纸张检测：</translation>
    </message>
    <message>
        <source>Gap or mark:</source>
        <translation>间隙或黑标：</translation>
    </message>
    <message>
        <source>Direction:</source>
        <translation>打印方向：</translation>
    </message>
    <message>
        <source>Offset across:</source>
        <translation>横向偏移：</translation>
    </message>
    <message>
        <source>Offset along:</source>
        <translation>纵向偏移：</translation>
    </message>
    <message>
        <source>Printer: %1</source>
        <translation>打印机：%1</translation>
    </message>
</context>
<context>
    <name>lbl::preview::ProgressWindow</name>
    <message>
        <source>Printing</source>
        <translation>正在打印</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>%1 of %2 labels</source>
        <translation>%1 / %2 张标签</translation>
    </message>
    <message>
        <source>Sending %1 labels to the printer...</source>
        <translation>正在把 %1 张标签发送到打印机…</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>正在取消…</translation>
    </message>
</context>
<context>
    <name>lbl::preview::ReportEngine</name>
    <message>
        <source>No printers are installed.</source>
        <translation>没有安装任何打印机。</translation>
    </message>
    <message>
        <source>Printer &quot;%1&quot; is not installed; the labels go to printer &quot;%2&quot; instead.</source>
        <translation>未安装打印机“%1”；标签改由打印机“%2”打印。</translation>
    </message>
</context>
<context>
    <name>lbl::print</name>
    <message>
        <source>From the printer</source>
        <translation>由打印机决定</translation>
    </message>
    <message>
        <source>no reason given</source>
        <translation>未给出原因</translation>
    </message>
    <message>
        <source>The job %1 on printer &quot;%2&quot;</source>
        <translation>打印机“%2”上的作业 %1</translation>
    </message>
    <message>
        <source>The CUPS server %1 is not reachable: %2.</source>
        <translation>无法连接 CUPS 服务器 %1：%2。</translation>
    </message>
    <message>
        <source>No printer was named for the print job.</source>
        <translation>打印作业没有指定打印机。</translation>
    </message>
    <message>
        <source>Cannot print %1 copies on printer &quot;%2&quot;.</source>
        <translation>无法在打印机“%2”上打印 %1 份。</translation>
    </message>
    <message>
        <source>Cannot print on printer &quot;%1&quot;: the page size %2 x %3 mm is not valid.</source>
        <translation>无法在打印机“%1”上打印：页面尺寸 %2 x %3 mm 无效。</translation>
    </message>
    <message>
        <source>Cannot read &quot;%1&quot; to print it on printer &quot;%2&quot;: %3.</source>
        <translation>无法读取“%1”以在打印机“%2”上打印：%3。</translation>
    </message>
    <message>
        <source>Cannot print on printer &quot;%1&quot;: the CUPS server %2 is not reachable: %3.</source>
        <translation>无法在打印机“%1”上打印：无法连接 CUPS 服务器 %2：%3。</translation>
    </message>
    <message>
        <source>Cannot print on printer &quot;%1&quot;: the CUPS server %2 does not answer: %3.</source>
        <translation>无法在打印机“%1”上打印：CUPS 服务器 %2 没有应答：%3。</translation>
    </message>
    <message>
        <source>Printer &quot;%1&quot; does not exist.</source>
        <translation>打印机“%1”不存在。</translation>
    </message>
    <message>
        <source>Printer &quot;%1&quot; does not accept jobs: %2.</source>
        <translation>打印机“%1”不接受作业：%2。</translation>
    </message>
    <message>
        <source>Printer &quot;%1&quot; is stopped: %2. Nothing was printed.</source>
        <translation>打印机“%1”已停止：%2。什么也没有打印。</translation>
    </message>
    <message>
        <source>Printer &quot;%1&quot; refused the job: %2.</source>
        <translation>打印机“%1”拒绝了作业：%2。</translation>
    </message>
    <message>
        <source>Cannot send the document to printer &quot;%1&quot;: %2.</source>
        <translation>无法把文档发送到打印机“%1”：%2。</translation>
    </message>
    <message>
        <source>The job %1 on printer &quot;%2&quot; was sent, but CUPS no longer answers about it: %3.</source>
        <translation>打印机“%2”上的作业 %1 已发送，但 CUPS 不再回答它的状态：%3。</translation>
    </message>
    <message>
        <source>cannot map the file: %1</source>
        <translation>无法映射文件：%1</translation>
    </message>
    <message>
        <source>no cross-reference table where the PDF writer puts it</source>
        <translation>PDF 写出程序放置交叉引用表的位置没有交叉引用表</translation>
    </message>
    <message>
        <source>more pages than were painted</source>
        <translation>页数多于绘制的页数</translation>
    </message>
    <message>
        <source>a page box of %1 values</source>
        <translation>页面框有 %1 个值</translation>
    </message>
    <message>
        <source>a page without its contents</source>
        <translation>页面没有内容</translation>
    </message>
    <message>
        <source>no trailer after the cross-reference table</source>
        <translation>交叉引用表之后没有文件尾</translation>
    </message>
    <message>
        <source>no object count in the trailer</source>
        <translation>文件尾中没有对象数</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>无法创建文件“%1”。%2</translation>
    </message>
    <message>
        <source>Cannot create a temporary file: %1</source>
        <translation>无法创建临时文件：%1</translation>
    </message>
    <message>
        <source>Cannot write PDF file &quot;%1&quot;</source>
        <translation>无法写入 PDF 文件“%1”</translation>
    </message>
    <message>
        <source>There are no pages to export</source>
        <translation>没有可导出的页面</translation>
    </message>
    <message>
        <source>The run has %1 pages, none of them in the page range %2</source>
        <translation>本次共 %1 页，没有一页在页码范围 %2 内</translation>
    </message>
    <message>
        <source>Cannot write PDF file &quot;%1&quot;: %2</source>
        <translation>无法写入 PDF 文件“%1”：%2</translation>
    </message>
    <message>
        <source>Printer &quot;%1&quot; needs its language set: it has no driver, and neither the printer nor its settings say whether it speaks TSPL, ZPL or EPL. Choose the language in Printer Settings. Nothing was printed.</source>
        <translation>打印机“%1”需要设置指令语言：它没有驱动程序，打印机本身和它的设置都没有说明它使用 TSPL、ZPL 还是 EPL。请在“打印机设置”中选择指令语言。什么也没有打印。</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>另有 %1 种</translation>
    </message>
    <message>
        <source>custom sizes from %1 to %2</source>
        <translation>自定义尺寸 %1 至 %2</translation>
    </message>
    <message>
        <source>Printer &quot;%1&quot; cannot take labels of %2: it offers %3. Nothing was printed.</source>
        <translation>打印机“%1”不能使用 %2 的标签：它提供 %3。什么也没有打印。</translation>
    </message>
    <message>
        <source>Printing on printer &quot;%1&quot; was cancelled: %2 of %3 labels had been sent.</source>
        <translation>在打印机“%1”上的打印已取消：已发送 %2 / %3 张标签。</translation>
    </message>
    <message>
        <source>Cannot print on printer &quot;%1&quot;: %2.</source>
        <translation>无法在打印机“%1”上打印：%2。</translation>
    </message>
    <message>
        <source>The run has %1 pages, none of them in the page range %2; nothing was printed.</source>
        <translation>本次共 %1 页，没有一页在页码范围 %2 内；什么也没有打印。</translation>
    </message>
    <message>
        <source>Cannot create a temporary folder: %1</source>
        <translation>无法创建临时文件夹：%1</translation>
    </message>
    <message>
        <source>Labels %1 of %2 were not printed on printer &quot;%3&quot;.</source>
        <translation>第 %1 张标签（共 %2 张）没有在打印机“%3”上打印。</translation>
    </message>
    <message>
        <source>the printer&apos;s driver file cannot be read</source>
        <translation>无法读取打印机的驱动文件</translation>
    </message>
    <message>
        <source>the printer&apos;s driver gives no page setup: %1</source>
        <translation>打印机的驱动没有给出页面设置：%1</translation>
    </message>
    <message>
        <source>%1 was sent, but CUPS no longer answers about it: %2</source>
        <translation>%1 已发送，但 CUPS 不再回答它的状态：%2</translation>
    </message>
    <message>
        <source>%1 was canceled: %2.</source>
        <translation>%1 已被取消：%2。</translation>
    </message>
    <message>
        <source>%1 was aborted: %2.</source>
        <translation>%1 已中止：%2。</translation>
    </message>
    <message>
        <source>%1 was stopped: %2.</source>
        <translation>%1 已停止：%2。</translation>
    </message>
    <message>
        <source>%1 is held and will not print until it is released: %2.</source>
        <translation>%1 被挂起，释放之前不会打印：%2。</translation>
    </message>
    <message>
        <source>%1 waits: the printer has stopped: %2.</source>
        <translation>%1 在等待：打印机已停止：%2。</translation>
    </message>
    <message>
        <source>%1 pages in the file, %2 painted</source>
        <translation>文件中有 %1 页，绘制了 %2 页</translation>
    </message>
</context>
<context>
    <name>lbl::report</name>
    <message>
        <source>Code 128</source>
        <translation>Code 128</translation>
    </message>
    <message>
        <source>EAN-13</source>
        <translation>EAN-13</translation>
    </message>
    <message>
        <source>EAN-8</source>
        <translation>EAN-8</translation>
    </message>
    <message>
        <source>UPC-A</source>
        <translation>UPC-A</translation>
    </message>
    <message>
        <source>Code 39</source>
        <translation>Code 39</translation>
    </message>
    <message>
        <source>ITF-14</source>
        <translation>ITF-14</translation>
    </message>
    <message>
        <source>GS1-128</source>
        <translation>GS1-128</translation>
    </message>
    <message>
        <source>QR Code</source>
        <translation>QR 二维码</translation>
    </message>
    <message>
        <source>Data Matrix</source>
        <translation>Data Matrix 二维码</translation>
    </message>
    <message>
        <source>PDF417</source>
        <translation>PDF417</translation>
    </message>
    <message>
        <source>Aztec</source>
        <translation>Aztec 二维码</translation>
    </message>
    <message>
        <source>Barcode &quot;%1&quot;: invalid data &quot;%2&quot;: %3</source>
        <translation>条码“%1”：数据“%2”无效：%3</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>内存不足</translation>
    </message>
    <message>
        <source>Invalid check digit &apos;%1&apos;, expecting &apos;%2&apos;</source>
        <translation>校验位“%1”无效，应为“%2”</translation>
    </message>
    <message>
        <source>Missing &quot;]&quot; in &quot;%1&quot;</source>
        <translation>“%1”中缺少“]”</translation>
    </message>
    <message>
        <source>Unknown expression &quot;[%1]&quot;</source>
        <translation>未知表达式“[%1]”</translation>
    </message>
    <message>
        <source>Unknown data set &quot;%1&quot;</source>
        <translation>未知数据集“%1”</translation>
    </message>
    <message>
        <source>Picture &quot;%1&quot;: the image of %2 x %3 pixels is too large</source>
        <translation>图片“%1”：%2 x %3 像素的图像太大</translation>
    </message>
    <message>
        <source>Picture &quot;%1&quot;: not a PNG or JPEG image (%2)</source>
        <translation>图片“%1”：不是 PNG 或 JPEG 图像（%2）</translation>
    </message>
    <message>
        <source>Picture &quot;%1&quot;: not a PNG or JPEG image</source>
        <translation>图片“%1”：不是 PNG 或 JPEG 图像</translation>
    </message>
    <message>
        <source>and %L1 more</source>
        <translation>另有 %L1 条</translation>
    </message>
    <message>
        <source>line %1: element &lt;%2&gt; has more than %3 attributes; the file is not read</source>
        <translation>第 %1 行：元素 &lt;%2&gt; 的属性多于 %3 个；不读取该文件</translation>
    </message>
    <message>
        <source>A data set alias</source>
        <translation>数据集别名</translation>
    </message>
    <message>
        <source>The script</source>
        <translation>脚本</translation>
    </message>
    <message>
        <source>The printer name</source>
        <translation>打印机名称</translation>
    </message>
    <message>
        <source>The template could not be written as XML.</source>
        <translation>无法把模板写成 XML。</translation>
    </message>
    <message>
        <source>Page &quot;%1&quot;</source>
        <translation>页“%1”</translation>
    </message>
    <message>
        <source>Band &quot;%1&quot;</source>
        <translation>数据带“%1”</translation>
    </message>
    <message>
        <source>Object &quot;%1&quot;</source>
        <translation>对象“%1”</translation>
    </message>
    <message>
        <source>missing or bad format version &quot;%1&quot;</source>
        <translation>格式版本“%1”缺失或有误</translation>
    </message>
    <message>
        <source>format version %1 is newer than this program reads (%2)</source>
        <translation>格式版本 %1 比本程序能读取的版本（%2）新</translation>
    </message>
    <message>
        <source>not a page range</source>
        <translation>不是页码范围</translation>
    </message>
    <message>
        <source>more than %1 %2; the rest is not read</source>
        <translation>%2 多于 %1 个；其余部分不读取</translation>
    </message>
    <message>
        <source>the external entity &quot;%1&quot; (&quot;%2&quot;) is not read</source>
        <translation>不读取外部实体“%1”（“%2”）</translation>
    </message>
    <message>
        <source>unknown element &lt;%1&gt;</source>
        <translation>未知元素 &lt;%1&gt;</translation>
    </message>
    <message>
        <source>not a number</source>
        <translation>不是数字</translation>
    </message>
    <message>
        <source>out of range %1 to %2</source>
        <translation>超出范围 %1 至 %2</translation>
    </message>
    <message>
        <source>not a whole number</source>
        <translation>不是整数</translation>
    </message>
    <message>
        <source>not true or false</source>
        <translation>不是 true 或 false</translation>
    </message>
    <message>
        <source>not a colour</source>
        <translation>不是颜色</translation>
    </message>
    <message>
        <source>unknown value</source>
        <translation>未知值</translation>
    </message>
    <message>
        <source>the template holds more than %1 objects, more than a label can hold; the rest is not read</source>
        <translation>模板中的对象多于 %1 个，超出一个标签所能容纳的数量；其余部分不读取</translation>
    </message>
    <message>
        <source>not 0, 90, 180 or 270</source>
        <translation>不是 0、90、180 或 270</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>无法创建文件“%1”。%2</translation>
    </message>
    <message>
        <source>12 or 13 digits expected</source>
        <translation>应为 12 或 13 位数字</translation>
    </message>
    <message>
        <source>7 or 8 digits expected</source>
        <translation>应为 7 或 8 位数字</translation>
    </message>
    <message>
        <source>11 or 12 digits expected</source>
        <translation>应为 11 或 12 位数字</translation>
    </message>
    <message>
        <source>%1: no data source</source>
        <translation>%1：没有数据源</translation>
    </message>
    <message>
        <source>%1 on %L2 records, the first %3: %4</source>
        <translation>%1：出现在 %L2 条记录中，前 %3 条为：%4</translation>
    </message>
    <message>
        <source>%1 holds the character U+%2, which a template file cannot hold.</source>
        <translation>%1 含有字符 U+%2，模板文件不能保存该字符。</translation>
    </message>
    <message>
        <source>%1: not a label template (root element &lt;%2&gt;)</source>
        <translation>%1：不是标签模板（根元素为 &lt;%2&gt;）</translation>
    </message>
    <message>
        <source>&lt;%1&gt; attribute &quot;%2&quot;: %3: &quot;%4&quot;</source>
        <translation>&lt;%1&gt; 的属性“%2”：%3：“%4”</translation>
    </message>
    <message>
        <source>%1: the file is %2 MB; a template file holds at most %3 MB</source>
        <translation>%1：文件大小为 %2 MB；模板文件最大 %3 MB</translation>
    </message>
    <message>
        <source>A quoted text is not closed.</source>
        <translation>引号中的文本没有结束。</translation>
    </message>
    <message>
        <source>The format ends in \.</source>
        <translation>格式以 \ 结尾。</translation>
    </message>
    <message>
        <source>The format holds more than one number.</source>
        <translation>格式中有不止一个数字。</translation>
    </message>
    <message>
        <source>The number has more than one decimal point.</source>
        <translation>数字中有不止一个小数点。</translation>
    </message>
    <message>
        <source>A thousands separator follows the decimal point.</source>
        <translation>千位分隔符出现在小数点之后。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a date or time field.</source>
        <translation>“%1”不是日期或时间字段。</translation>
    </message>
    <message>
        <source>The format holds neither a number (0 or #) nor a date field (yyyy, M, d, H, m, s).</source>
        <translation>格式中既没有数字（0 或 #），也没有日期字段（yyyy、M、d、H、m、s）。</translation>
    </message>
</context>
<context>
    <name>lbl::sheet</name>
    <message>
        <source>not a workbook (no compound file header)</source>
        <translation>不是工作簿（没有复合文件头）</translation>
    </message>
    <message>
        <source>the file is truncated</source>
        <translation>文件不完整</translation>
    </message>
    <message>
        <source>damaged file: unsupported sector size</source>
        <translation>文件已损坏：不支持的扇区大小</translation>
    </message>
    <message>
        <source>damaged file: the allocation table list ends early</source>
        <translation>文件已损坏：分配表列表提前结束</translation>
    </message>
    <message>
        <source>damaged file: a sector chain loops</source>
        <translation>文件已损坏：扇区链出现循环</translation>
    </message>
    <message>
        <source>damaged file: a stream is larger than the file</source>
        <translation>文件已损坏：数据流大于文件</translation>
    </message>
    <message>
        <source>damaged file: a sector chain points past the end of the allocation table</source>
        <translation>文件已损坏：扇区链指向分配表末尾之后</translation>
    </message>
    <message>
        <source>damaged file: a stream ends before its declared size</source>
        <translation>文件已损坏：数据流在声明的大小之前结束</translation>
    </message>
    <message>
        <source>damaged file: a stream is larger than the small-stream area</source>
        <translation>文件已损坏：数据流大于小数据流区域</translation>
    </message>
    <message>
        <source>damaged file: a sector chain points past the end of the small-stream area</source>
        <translation>文件已损坏：扇区链指向小数据流区域末尾之后</translation>
    </message>
    <message>
        <source>damaged file: the directory is empty</source>
        <translation>文件已损坏：目录为空</translation>
    </message>
    <message>
        <source>damaged file: the directory has no root entry</source>
        <translation>文件已损坏：目录没有根条目</translation>
    </message>
    <message>
        <source>damaged file: the small-stream area is larger than the file</source>
        <translation>文件已损坏：小数据流区域大于文件</translation>
    </message>
    <message>
        <source>a PNG picture</source>
        <translation>PNG 图片</translation>
    </message>
    <message>
        <source>a JPEG picture</source>
        <translation>JPEG 图片</translation>
    </message>
    <message>
        <source>a GIF picture</source>
        <translation>GIF 图片</translation>
    </message>
    <message>
        <source>a WebP picture</source>
        <translation>WebP 图片</translation>
    </message>
    <message>
        <source>a BMP picture</source>
        <translation>BMP 图片</translation>
    </message>
    <message>
        <source>a TIFF picture</source>
        <translation>TIFF 图片</translation>
    </message>
    <message>
        <source>a PDF document</source>
        <translation>PDF 文档</translation>
    </message>
    <message>
        <source>an XML file that is not a spreadsheet</source>
        <translation>不是电子表格的 XML 文件</translation>
    </message>
    <message>
        <source>binary data of no known spreadsheet format</source>
        <translation>不属于任何已知电子表格格式的二进制数据</translation>
    </message>
    <message>
        <source>an HTML page without a table, so there is nothing to read</source>
        <translation>没有表格的 HTML 页面，没有可读取的内容</translation>
    </message>
    <message>
        <source>damaged content.xml: %1 (at byte %2)</source>
        <translation>content.xml 已损坏：%1（在第 %2 字节）</translation>
    </message>
    <message>
        <source>table &quot;%1&quot;, cell %2%3: </source>
        <translation>表“%1”，单元格 %2%3：</translation>
    </message>
    <message>
        <source>not a number: &quot;%1&quot;</source>
        <translation>不是数字：“%1”</translation>
    </message>
    <message>
        <source>not a date: &quot;%1&quot;</source>
        <translation>不是日期：“%1”</translation>
    </message>
    <message>
        <source>not a time: &quot;%1&quot;</source>
        <translation>不是时间：“%1”</translation>
    </message>
    <message>
        <source>sheet &quot;%1&quot; has a value in row %2, past the last row a sheet can hold (%3)</source>
        <translation>工作表“%1”在第 %2 行有值，超出了工作表的最大行数（%3）</translation>
    </message>
    <message>
        <source>sheet &quot;%1&quot; has a value in column %2, past the last column a sheet can hold (%3)</source>
        <translation>工作表“%1”在第 %2 列有值，超出了工作表的最大列数（%3）</translation>
    </message>
    <message>
        <source>sheet &quot;%1&quot; holds more than %2 cells</source>
        <translation>工作表“%1”的单元格多于 %2 个</translation>
    </message>
    <message>
        <source>the workbook holds no sheet</source>
        <translation>工作簿中没有工作表</translation>
    </message>
    <message>
        <source>range %1 too large: %2 cells (at most %3)</source>
        <translation>区域 %1 过大：%2 个单元格（最多 %3 个）</translation>
    </message>
    <message>
        <source>the workbook is encrypted (password-protected); save it without a password and try again</source>
        <translation>工作簿已加密（有密码保护）；请不带密码另存后再试</translation>
    </message>
    <message>
        <source>not a workbook (no Workbook or Book stream)</source>
        <translation>不是工作簿（没有 Workbook 或 Book 数据流）</translation>
    </message>
    <message>
        <source>not a regular file (a folder, device or pipe cannot be read as a workbook)</source>
        <translation>不是普通文件（文件夹、设备或管道不能作为工作簿读取）</translation>
    </message>
    <message>
        <source>cannot be opened: %1</source>
        <translation>无法打开：%1</translation>
    </message>
    <message>
        <source>not a workbook (the file is empty)</source>
        <translation>不是工作簿（文件为空）</translation>
    </message>
    <message>
        <source>not a workbook (an OpenDocument file of type %1)</source>
        <translation>不是工作簿（类型为 %1 的 OpenDocument 文件）</translation>
    </message>
    <message>
        <source>not a workbook (a zip archive of other files)</source>
        <translation>不是工作簿（装有其他文件的 zip 压缩包）</translation>
    </message>
    <message>
        <source>an Excel 2.x-4.0 worksheet (BIFF2-4), a format too old to be read; save it as Excel 97-2003 (.xls) or .xlsx</source>
        <translation>Excel 2.x-4.0 工作表（BIFF2-4），格式太旧无法读取；请另存为 Excel 97-2003 (.xls) 或 .xlsx</translation>
    </message>
    <message>
        <source>not a workbook (%1)</source>
        <translation>不是工作簿（%1）</translation>
    </message>
    <message>
        <source>damaged workbook stream: a string runs past its record</source>
        <translation>工作簿数据流已损坏：字符串超出了所在记录</translation>
    </message>
    <message>
        <source>damaged workbook stream: record 0x%1 at offset %2 is too short</source>
        <translation>工作簿数据流已损坏：偏移 %2 处的记录 0x%1 太短</translation>
    </message>
    <message>
        <source>damaged workbook stream: record at offset %1 runs past the end</source>
        <translation>工作簿数据流已损坏：偏移 %1 处的记录超出末尾</translation>
    </message>
    <message>
        <source>not a supported workbook (saved by a spreadsheet program older than Excel 5)</source>
        <translation>不是支持的工作簿（由早于 Excel 5 的电子表格程序保存）</translation>
    </message>
    <message>
        <source>not a workbook (the workbook stream has no BIFF header)</source>
        <translation>不是工作簿（工作簿数据流没有 BIFF 头）</translation>
    </message>
    <message>
        <source>damaged workbook stream: a sheet does not start where the index says</source>
        <translation>工作簿数据流已损坏：工作表不在索引所指的位置开始</translation>
    </message>
    <message>
        <source>the workbook is password-protected; save it without a password and try again</source>
        <translation>工作簿有密码保护；请不带密码另存后再试</translation>
    </message>
    <message>
        <source>damaged workbook stream: it lists more than %1 sheets</source>
        <translation>工作簿数据流已损坏：列出的工作表多于 %1 个</translation>
    </message>
    <message>
        <source>damaged workbook stream: a sheet starts past the end of the stream</source>
        <translation>工作簿数据流已损坏：工作表的起点在数据流末尾之后</translation>
    </message>
    <message>
        <source>damaged workbook stream: the sheet index points at the workbook&apos;s own globals, not at a sheet</source>
        <translation>工作簿数据流已损坏：工作表索引指向工作簿的全局区，而不是工作表</translation>
    </message>
    <message>
        <source>damaged workbook stream: a cell refers to shared string %1 of %2</source>
        <translation>工作簿数据流已损坏：单元格引用了共享字符串 %1（共 %2 个）</translation>
    </message>
    <message>
        <source>damaged workbook: sheet &quot;%1&quot; names no part</source>
        <translation>工作簿已损坏：工作表“%1”没有指明部件</translation>
    </message>
    <message>
        <source>sheet &quot;%1&quot;, cell %2%3: </source>
        <translation>工作表“%1”，单元格 %2%3：</translation>
    </message>
    <message>
        <source>sheet &quot;%1&quot;: a cell has the reference &quot;%2&quot;</source>
        <translation>工作表“%1”：有单元格的引用为“%2”</translation>
    </message>
    <message>
        <source>refers to shared string %1 of %2</source>
        <translation>引用了共享字符串 %1（共 %2 个）</translation>
    </message>
    <message>
        <source>damaged %1: %2 (at byte %3)</source>
        <translation>%1 已损坏：%2（在第 %3 字节）</translation>
    </message>
    <message>
        <source>damaged %1: %2 (line %3, column %4)</source>
        <translation>%1 已损坏：%2（第 %3 行，第 %4 列）</translation>
    </message>
    <message>
        <source>premature end of document</source>
        <translation>文档提前结束</translation>
    </message>
    <message>
        <source>text outside the root element</source>
        <translation>根元素之外有文本</translation>
    </message>
    <message>
        <source>unterminated comment</source>
        <translation>注释没有结束</translation>
    </message>
    <message>
        <source>unterminated processing instruction</source>
        <translation>处理指令没有结束</translation>
    </message>
    <message>
        <source>misplaced or unterminated CDATA section</source>
        <translation>CDATA 段位置错误或没有结束</translation>
    </message>
    <message>
        <source>unterminated declaration</source>
        <translation>声明没有结束</translation>
    </message>
    <message>
        <source>a document type with its own definitions is not read</source>
        <translation>不读取自带定义的文档类型</translation>
    </message>
    <message>
        <source>unterminated tag</source>
        <translation>标记没有结束</translation>
    </message>
    <message>
        <source>junk in an end tag</source>
        <translation>结束标记中有多余内容</translation>
    </message>
    <message>
        <source>end tag &lt;/%1&gt; without a start</source>
        <translation>结束标记 &lt;/%1&gt; 没有对应的开始标记</translation>
    </message>
    <message>
        <source>end tag &lt;/%1&gt; does not close &lt;%2&gt;</source>
        <translation>结束标记 &lt;/%1&gt; 与 &lt;%2&gt; 不匹配</translation>
    </message>
    <message>
        <source>a tag without a name</source>
        <translation>标记没有名称</translation>
    </message>
    <message>
        <source>content after the root element</source>
        <translation>根元素之后还有内容</translation>
    </message>
    <message>
        <source>junk after &apos;/&apos; in a tag</source>
        <translation>标记中“/”之后有多余内容</translation>
    </message>
    <message>
        <source>an attribute without a name</source>
        <translation>属性没有名称</translation>
    </message>
    <message>
        <source>an attribute without a value</source>
        <translation>属性没有值</translation>
    </message>
    <message>
        <source>an attribute value without quotes</source>
        <translation>属性值没有引号</translation>
    </message>
    <message>
        <source>a &apos;&amp;&apos; that starts no reference</source>
        <translation>“&amp;”之后不是引用</translation>
    </message>
    <message>
        <source>a reference to no character: &amp;%1;</source>
        <translation>引用不代表任何字符：&amp;%1;</translation>
    </message>
    <message>
        <source>a reference to an unknown entity: &amp;%1;</source>
        <translation>引用了未知实体：&amp;%1;</translation>
    </message>
    <message>
        <source>an XML file that is not a spreadsheet (its root is &lt;%1&gt;)</source>
        <translation>不是电子表格的 XML 文件（根元素为 &lt;%1&gt;）</translation>
    </message>
    <message>
        <source>damaged XML spreadsheet: %1 (at byte %2)</source>
        <translation>XML 电子表格已损坏：%1（在第 %2 字节）</translation>
    </message>
    <message>
        <source>damaged zip archive: %1 holds %2 bytes where its entry says %3</source>
        <translation>zip 压缩包已损坏：%1 有 %2 字节，而其条目记载为 %3</translation>
    </message>
    <message>
        <source>damaged zip archive: %1 fails its checksum</source>
        <translation>zip 压缩包已损坏：%1 校验和不符</translation>
    </message>
    <message>
        <source>damaged zip archive: %1 cannot be inflated</source>
        <translation>zip 压缩包已损坏：%1 无法解压</translation>
    </message>
    <message>
        <source>damaged zip archive: %1 holds more bytes than its entry says (%2)</source>
        <translation>zip 压缩包已损坏：%1 的字节数多于其条目记载（%2）</translation>
    </message>
    <message>
        <source>damaged zip archive (its table of contents cannot be read)</source>
        <translation>zip 压缩包已损坏（无法读取其目录）</translation>
    </message>
    <message>
        <source>damaged zip archive: the entry of %1 cannot be read</source>
        <translation>zip 压缩包已损坏：无法读取 %1 的条目</translation>
    </message>
    <message>
        <source>the workbook is encrypted (%1); save it without a password and try again</source>
        <translation>工作簿已加密（%1）；请不带密码另存后再试</translation>
    </message>
    <message>
        <source>damaged zip archive: %1 cannot be opened</source>
        <translation>zip 压缩包已损坏：无法打开 %1</translation>
    </message>
    <message>
        <source>damaged package: it has no %1</source>
        <translation>文件包已损坏：缺少 %1</translation>
    </message>
    <message>
        <source>%1 would inflate to %2 bytes, more than the %3 one part may hold</source>
        <translation>%1 解压后将有 %2 字节，超过单个部件最多 %3 字节的限制</translation>
    </message>
    <message>
        <source>&apos;&lt;&apos; inside a tag</source>
        <translation>标记内有“&lt;”</translation>
    </message>
    <message>
        <source>more</source>
        <translation>更多</translation>
    </message>
</context>
</TS>
