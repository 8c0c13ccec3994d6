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
        <source>prints every record&apos;s label on --printer (the default printer), as
the window does, with the printer&apos;s settings; --wait returns once
CUPS has finished every job</source>
        <translation>在 --printer 指定的打印机（默认打印机）上打印每条记录的标签，
与窗口中一样使用该打印机的设置；加 --wait 时等 CUPS
完成全部作业后才返回</translation>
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
        <source>Page &amp;setup…</source>
        <translation>页面设置(&amp;S)…</translation>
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
</context>
</TS>
