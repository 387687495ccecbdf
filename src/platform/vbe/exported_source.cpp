#include "platform/vbe/exported_source.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace vbe {

// ---------------------------------------------------------------------------------------------------------------
// Text files

namespace {

const char* kCp932 = "windows-31j";

QString decodeWith(TextEncoding enc, QByteArrayView bytes, bool* error) {
  QStringDecoder dec = enc == TextEncoding::Cp932 ? QStringDecoder(kCp932, QStringDecoder::Flag::Stateless)
                       : enc == TextEncoding::Utf8Bom ? QStringDecoder(QStringDecoder::Utf8)
                                                      : QStringDecoder(QStringDecoder::Utf16LE);
  QString s = dec.decode(bytes);
  *error = dec.hasError();
  return s;
}

QString encodingName(TextEncoding e) {
  switch (e) {
    case TextEncoding::Cp932: return QStringLiteral("code page 932");
    case TextEncoding::Utf8Bom: return QStringLiteral("UTF-8");
    case TextEncoding::Utf16LeBom: return QStringLiteral("UTF-16LE");
  }
  return {};
}

}  // namespace

DecodedText decodeText(const QByteArray& bytes) {
  DecodedText out;
  QByteArrayView body(bytes);
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    out.format.encoding = TextEncoding::Utf8Bom;
    body = body.sliced(3);
  } else if (bytes.startsWith("\xFF\xFE")) {
    out.format.encoding = TextEncoding::Utf16LeBom;
    body = body.sliced(2);
  }
  bool bad = false;
  const QString text = decodeWith(out.format.encoding, body, &bad);
  if (bad) {
    // Find the first line that does not decode, to name it.
    const bool wide = out.format.encoding == TextEncoding::Utf16LeBom;
    const int unit = wide ? 2 : 1;
    qsizetype from = 0;
    int line = 1;
    for (qsizetype i = 0; i + unit <= body.size(); i += unit) {
      const bool nl = wide ? (body[i] == '\n' && body[i + 1] == '\0') : body[i] == '\n';
      if (nl || i + unit >= body.size()) {
        bool lineBad = false;
        decodeWith(out.format.encoding, body.sliced(from, i + unit - from), &lineBad);
        if (lineBad) break;
        from = i + unit;
        ++line;
      }
    }
    out.error = QStringLiteral("bytes that are not valid %1").arg(encodingName(out.format.encoding));
    out.errorLine = line;
    return out;
  }
  qsizetype crlf = 0;
  qsizetype lf = 0;
  out.lines.reserve(text.count(u'\n') + 1);
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) != u'\n') continue;
    ++lf;
    qsizetype end = i;
    if (end > start && text.at(end - 1) == u'\r') {
      ++crlf;
      --end;
    }
    out.lines.append(text.mid(start, end - start));
    start = i + 1;
  }
  if (start < text.size()) {
    out.lines.append(text.mid(start));
    out.format.finalNewline = false;
  } else {
    out.format.finalNewline = true;
  }
  out.format.crlf = lf == 0 || crlf * 2 >= lf;
  return out;
}

QByteArray encodeText(const QStringList& lines, const TextFormat& format) {
  const QString eol = format.crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
  QString text = lines.join(eol);
  if (format.finalNewline && !lines.isEmpty()) text += eol;
  switch (format.encoding) {
    case TextEncoding::Cp932: {
      QStringEncoder enc(kCp932, QStringEncoder::Flag::Stateless);
      return enc.encode(text);
    }
    case TextEncoding::Utf8Bom: return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TextEncoding::Utf16LeBom: {
      QStringEncoder enc(QStringEncoder::Utf16LE);
      return QByteArray("\xFF\xFE") + QByteArray(enc.encode(text));
    }
  }
  return {};
}

namespace {

// The first line that code page 932 cannot hold (1-based), or 0. The encoder substitutes such characters
// silently, so a line counts as held when it decodes back to itself.
int firstUnencodableLine(const QStringList& lines) {
  QStringEncoder enc(kCp932, QStringEncoder::Flag::Stateless);
  QStringDecoder dec(kCp932, QStringDecoder::Flag::Stateless);
  for (int i = 0; i < lines.size(); ++i) {
    bool plain = true;
    for (QChar c : lines.at(i)) plain = plain && c.unicode() < 0x80;
    if (plain) continue;
    const QByteArray bytes = enc.encode(lines.at(i));
    if (enc.hasError() || QString(dec.decode(bytes)) != lines.at(i)) return i + 1;
  }
  return 0;
}

QString problem(const QString& file, int line, const QString& what) {
  const QString f = QDir::toNativeSeparators(file);
  return line > 0 ? QStringLiteral("%1:%2: %3").arg(f).arg(line).arg(what) : QStringLiteral("%1: %2").arg(f, what);
}

// ---------------------------------------------------------------------------------------------------------------
// Splitting an exported module into header, code and member attribute lines

bool isWord(QStringView t, QLatin1String w) {
  return t.size() >= w.size() && t.startsWith(w, Qt::CaseInsensitive) &&
         (t.size() == w.size() || t.at(w.size()) == u' ' || t.at(w.size()) == u'\t');
}

bool opensBlock(QStringView t) {
  if (isWord(t, QLatin1String("Begin"))) return true;
  // Access binary values: "PrtMip = Begin"
  if (t.endsWith(QLatin1String("Begin"), Qt::CaseInsensitive)) {
    const QStringView head = t.chopped(5).trimmed();
    return head.endsWith(u'=');
  }
  return false;
}

bool closesBlock(QStringView t) { return t.compare(QLatin1String("End"), Qt::CaseInsensitive) == 0; }

bool isAttributeLine(const QString& l) {
  static const QRegularExpression rx(QStringLiteral("^Attribute\\s+[^\\s=]+\\s*="));
  return l.startsWith(QLatin1String("Attribute")) && rx.match(l).hasMatch();
}

struct SplitModule {
  int headerLines = 0;
  QString error;
  int errorLine = 0;
};

SplitModule splitHeader(const QStringList& lines) {
  static const QRegularExpression accessPrelude(
      QStringLiteral("^(Version|VersionRequired|Checksum)\\s*="), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression objectLine(QStringLiteral("^Object\\s*="), QRegularExpression::CaseInsensitiveOption);
  SplitModule r;
  int i = 0;
  while (i < lines.size()) {
    const QString& l = lines.at(i);
    const QStringView t = QStringView(l).trimmed();
    if (l.startsWith(QLatin1String("VERSION ")) || objectLine.match(l).hasMatch() ||
        accessPrelude.match(l).hasMatch() || t == QLatin1String("CodeBehindForm") || isAttributeLine(l)) {
      ++i;
      continue;
    }
    if (opensBlock(t) && !l.startsWith(u' ') && !l.startsWith(u'\t')) {
      int depth = 0;
      int j = i;
      for (; j < lines.size(); ++j) {
        const QStringView u = QStringView(lines.at(j)).trimmed();
        if (opensBlock(u)) ++depth;
        else if (closesBlock(u) && --depth == 0) break;
      }
      if (j >= lines.size()) {
        r.error = QStringLiteral("\"%1\" has no matching End").arg(t.toString());
        r.errorLine = i + 1;
        return r;
      }
      i = j + 1;
      continue;
    }
    break;
  }
  r.headerLines = i;
  return r;
}

QString nameFromHeader(const QStringList& header) {
  static const QRegularExpression rx(QStringLiteral("^Attribute\\s+VB_Name\\s*=\\s*\"([^\"]*)\""));
  for (const QString& l : header) {
    const QRegularExpressionMatch m = rx.match(l);
    if (m.hasMatch()) return m.captured(1);
  }
  return {};
}

// The header with its name lines saying the component's current name.
QStringList renamedHeader(const QStringList& header, const QString& oldName, const QString& newName) {
  QStringList out = header;
  static const QRegularExpression nameRx(QStringLiteral("^(Attribute\\s+VB_Name\\s*=\\s*\")([^\"]*)(\".*)$"));
  bool beginDone = false;
  for (QString& l : out) {
    QRegularExpressionMatch m = nameRx.match(l);
    if (m.hasMatch()) {
      l = m.captured(1) + newName + m.captured(3);
      continue;
    }
    if (!beginDone && l.startsWith(QLatin1String("Begin "))) {
      beginDone = true;
      const QStringList words = l.split(u' ');
      // "Begin VB.Form Form1 " keeps its spacing; only the name word changes.
      if (words.size() >= 3 && words.at(2).compare(oldName, Qt::CaseInsensitive) == 0) {
        QStringList w = words;
        w[2] = newName;
        l = w.join(u' ');
      }
    }
  }
  return out;
}

struct ModuleFile {
  QStringList header;
  QStringList code;
  std::vector<AttributeGroup> attributes;
  TextFormat format;
  std::optional<Designer> designer;
};

std::optional<ModuleFile> readModuleFile(const QString& path, QStringList& problems) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    problems << problem(path, 0, QStringLiteral("cannot be read: %1").arg(f.errorString()));
    return std::nullopt;
  }
  DecodedText d = decodeText(f.readAll());
  if (!d.error.isEmpty()) {
    problems << problem(path, d.errorLine, d.error);
    return std::nullopt;
  }
  const SplitModule split = splitHeader(d.lines);
  if (!split.error.isEmpty()) {
    problems << problem(path, split.errorLine, split.error);
    return std::nullopt;
  }
  ModuleFile m;
  m.format = d.format;
  m.header = d.lines.mid(0, split.headerLines);
  m.code.reserve(d.lines.size() - split.headerLines);
  for (int i = split.headerLines; i < d.lines.size(); ++i) {
    const QString& l = d.lines.at(i);
    if (isAttributeLine(l)) {
      const int after = int(m.code.size());
      if (!m.attributes.empty() && m.attributes.back().afterLine == after) m.attributes.back().lines.append(l);
      else m.attributes.push_back({after, {l}});
    } else {
      m.code.append(l);
    }
  }
  const DesignerParseResult p = parseDesigner(m.header);
  if (!p.error.isEmpty()) {
    problems << problem(path, p.errorLine, p.error);
    return std::nullopt;
  }
  m.designer = p.designer;
  return m;
}

// Code lines with the member attribute lines put back where they stood.
QStringList codeWithAttributes(const CodeModule& code) {
  const QStringList& lines = code.lineList();
  std::vector<AttributeGroup> groups = code.attributeGroups();
  std::stable_sort(groups.begin(), groups.end(),
                   [](const AttributeGroup& a, const AttributeGroup& b) { return a.afterLine < b.afterLine; });
  QStringList out;
  out.reserve(lines.size());
  size_t g = 0;
  for (int i = 0; i <= lines.size(); ++i) {
    while (g < groups.size() && groups[g].afterLine <= i) out += groups[g++].lines;
    if (i < lines.size()) out.append(lines.at(i));
  }
  while (g < groups.size()) out += groups[g++].lines;
  return out;
}

// ---------------------------------------------------------------------------------------------------------------
// Paths

// Resolves a path written in a project file (backslashes, relative to base), matching each part without
// regard to case when the exact name is missing. "" when nothing matches.
QString resolvePath(const QString& base, const QString& written) {
  QString rel = written.trimmed();
  rel.replace(u'\\', u'/');
  const QString direct = QDir::cleanPath(QDir(base).absoluteFilePath(rel));
  if (QFileInfo::exists(direct)) return direct;
  QDir dir(QDir::isAbsolutePath(rel) ? QStringLiteral("/") : base);
  const QStringList parts = rel.split(u'/', Qt::SkipEmptyParts);
  for (int i = 0; i < parts.size(); ++i) {
    const QString& part = parts.at(i);
    if (part == QLatin1String(".")) continue;
    if (part == QLatin1String("..")) {
      if (!dir.cdUp()) return {};
      continue;
    }
    QString match;
    if (QFileInfo::exists(dir.filePath(part))) {
      match = part;
    } else {
      const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
      for (const QString& e : entries) {
        if (e.compare(part, Qt::CaseInsensitive) == 0) {
          match = e;
          break;
        }
      }
    }
    if (match.isEmpty()) return {};
    if (i + 1 == parts.size()) return QDir::cleanPath(dir.filePath(match));
    if (!dir.cd(match)) return {};
  }
  return {};
}

QString extensionFor(int type) {
  switch (type) {
    case vbext_ct_StdModule: return QStringLiteral("bas");
    case vbext_ct_ClassModule: return QStringLiteral("cls");
    case vbext_ct_UserControl: return QStringLiteral("ctl");
    case vbext_ct_DocObject: return QStringLiteral("dob");
    case vbext_ct_PropPage: return QStringLiteral("pag");
    case vbext_ct_ActiveXDesigner: return QStringLiteral("dsr");
    case vbext_ct_Document: return QStringLiteral("cls");
    default: return QStringLiteral("frm");
  }
}

QString vbpKeyFor(int type) {
  switch (type) {
    case vbext_ct_StdModule: return QStringLiteral("Module");
    case vbext_ct_ClassModule: return QStringLiteral("Class");
    case vbext_ct_UserControl: return QStringLiteral("UserControl");
    case vbext_ct_DocObject: return QStringLiteral("UserDocument");
    case vbext_ct_PropPage: return QStringLiteral("PropertyPage");
    case vbext_ct_ActiveXDesigner: return QStringLiteral("Designer");
    default: return QStringLiteral("Form");
  }
}

int typeForVbpKey(const QString& key) {
  if (key.compare(QLatin1String("Module"), Qt::CaseInsensitive) == 0) return vbext_ct_StdModule;
  if (key.compare(QLatin1String("Class"), Qt::CaseInsensitive) == 0) return vbext_ct_ClassModule;
  if (key.compare(QLatin1String("Form"), Qt::CaseInsensitive) == 0) return vbext_ct_VBForm;
  if (key.compare(QLatin1String("UserControl"), Qt::CaseInsensitive) == 0) return vbext_ct_UserControl;
  if (key.compare(QLatin1String("UserDocument"), Qt::CaseInsensitive) == 0) return vbext_ct_DocObject;
  if (key.compare(QLatin1String("PropertyPage"), Qt::CaseInsensitive) == 0) return vbext_ct_PropPage;
  if (key.compare(QLatin1String("Designer"), Qt::CaseInsensitive) == 0) return vbext_ct_ActiveXDesigner;
  return 0;
}

const QStringList kCompanionSuffixes = {"frx", "ctx", "dsx", "dox", "pgx", "ocx.frx"};

VBComponent* addLoaded(VBProject& project, int type, const QString& name, ModuleFile&& m, const QString& path,
                       QStringList& problems) {
  if (project.VBComponents().find(name)) {
    problems << problem(path, 0, QStringLiteral("a component named %1 is loaded already").arg(name));
    return nullptr;
  }
  VBComponent* c = nullptr;
  try {
    c = project.VBComponents().Add(type, name);
  } catch (const std::exception&) {
    problems << problem(path, 0, QStringLiteral("\"%1\" is not a valid component name").arg(name));
    return nullptr;
  }
  c->CodeModule()->setLineList(std::move(m.code));
  c->CodeModule()->attributeGroups() = std::move(m.attributes);
  c->setDesigner(std::move(m.designer));
  ExportedSource& s = c->source();
  s.path = path;
  s.format = m.format;
  s.header = std::move(m.header);
  s.savedRevision = c->CodeModule()->revision();
  return c;
}

// ---------------------------------------------------------------------------------------------------------------
// VB6 projects

void loadVbp(VBProject& project, const QString& vbpPath, QStringList& problems) {
  QFile f(vbpPath);
  if (!f.open(QIODevice::ReadOnly)) {
    problems << problem(vbpPath, 0, QStringLiteral("cannot be read: %1").arg(f.errorString()));
    return;
  }
  const DecodedText d = decodeText(f.readAll());
  if (!d.error.isEmpty()) {
    problems << problem(vbpPath, d.errorLine, d.error);
    return;
  }
  const QFileInfo info(vbpPath);
  const QString base = info.absolutePath();
  project.setFormat(ProjectFormat::Vb6);
  project.setFolder(base);
  project.setFileName(info.absoluteFilePath());
  project.setName(info.completeBaseName());
  project.vbpFormat() = d.format;
  static const QRegularExpression refRx(QStringLiteral("^\\*\\\\G(\\{[^}]*\\})#([0-9a-fA-F]+)\\.([0-9a-fA-F]+)#[^#]*#([^#]*)#(.*)$"));
  for (int i = 0; i < d.lines.size(); ++i) {
    const QString& line = d.lines.at(i);
    VbpLine vl{line, {}, nullptr};
    const int eq = int(line.indexOf(u'='));
    const QString key = eq > 0 ? line.left(eq).trimmed() : QString();
    const QString value = eq > 0 ? line.mid(eq + 1) : QString();
    if (key.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) {
      project.setName(unquotePropertyValue(value));
    } else if (key.compare(QLatin1String("Reference"), Qt::CaseInsensitive) == 0) {
      Reference r;
      r.line = line;
      const QRegularExpressionMatch m = refRx.match(value);
      if (m.hasMatch()) {
        r.Guid = m.captured(1);
        r.Major = m.captured(2).toInt(nullptr, 16);
        r.Minor = m.captured(3).toInt(nullptr, 16);
        r.FullPath = m.captured(4);
        r.Description = m.captured(5);
        r.Name = r.Description;
      }
      project.References().add(r);
    } else if (const int type = typeForVbpKey(key)) {
      vl.key = key;
      QString written = value;
      QString name;
      if (type == vbext_ct_StdModule || type == vbext_ct_ClassModule) {  // "Name; path"
        const int semi = int(value.indexOf(u';'));
        if (semi >= 0) {
          name = value.left(semi).trimmed();
          written = value.mid(semi + 1);
        }
      }
      const QString path = resolvePath(base, written);
      if (path.isEmpty()) {
        problems << problem(vbpPath, i + 1, QStringLiteral("the file %1 does not exist").arg(written.trimmed()));
      } else if (std::optional<ModuleFile> m = readModuleFile(path, problems)) {
        int t = type;
        if (t == vbext_ct_VBForm && m->designer && m->designer->type.compare(QLatin1String("VB.MDIForm"), Qt::CaseInsensitive) == 0) {
          t = vbext_ct_VBMDIForm;
        }
        QString n = nameFromHeader(m->header);
        if (n.isEmpty()) n = name;
        if (n.isEmpty()) n = QFileInfo(path).completeBaseName();
        vl.component = addLoaded(project, t, n, std::move(*m), path, problems);
      }
    }
    project.vbpLines().push_back(vl);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Access export folders

void loadAccessFolder(VBProject& project, const QString& folder, QStringList& problems) {
  const QDir dir(folder);
  const QString folderName = QFileInfo(dir.absolutePath()).fileName();
  project.setFormat(ProjectFormat::AccessFolder);
  project.setFolder(dir.absolutePath());
  project.setName(folderName);
  QString database = folderName + QStringLiteral(".accdb");
  const QString projectFile = dir.filePath(QStringLiteral("project.txt"));
  if (QFileInfo::exists(projectFile)) {
    QFile f(projectFile);
    if (f.open(QIODevice::ReadOnly)) {
      const DecodedText d = decodeText(f.readAll());
      for (const QString& l : d.lines) {
        const int eq = int(l.indexOf(u'='));
        if (eq <= 0) continue;
        const QString key = l.left(eq).trimmed();
        const QString value = unquotePropertyValue(l.mid(eq + 1));
        if (key.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0 && !value.isEmpty()) project.setName(value);
        // Only a plain file name: the database lies inside the export folder.
        if (key.compare(QLatin1String("Database"), Qt::CaseInsensitive) == 0 && !value.isEmpty())
          database = QFileInfo(QString(value).replace(u'\\', u'/')).fileName();
      }
    }
  }
  project.setFileName(dir.absoluteFilePath(database));

  const QFileInfoList files =
      dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
  // Definitions (.form/.report) that belong beside a .cls of the same form.
  QHash<QString, QFileInfo> definitions;  // component name (lower case) -> file
  for (const QFileInfo& fi : files) {
    const QString ext = fi.suffix().toLower();
    if (ext != u"form" && ext != u"report") continue;
    const QString prefix = ext == u"form" ? QStringLiteral("Form_") : QStringLiteral("Report_");
    QString base = fi.completeBaseName();
    if (!base.startsWith(prefix, Qt::CaseInsensitive)) base = prefix + base;
    definitions.insert(base.toLower(), fi);
  }
  QSet<QString> pairedDefinitions;
  for (const QFileInfo& fi : files) {
    const QString ext = fi.suffix().toLower();
    const QString path = fi.absoluteFilePath();
    if (ext == u"bas" || ext == u"cls" || ext == u"frm" || ext == u"dsr") {
      std::optional<ModuleFile> m = readModuleFile(path, problems);
      if (!m) continue;
      QString name = nameFromHeader(m->header);
      if (name.isEmpty()) name = fi.completeBaseName();
      int type = ext == u"bas" ? vbext_ct_StdModule
                 : ext == u"frm" ? vbext_ct_MSForm
                 : ext == u"dsr" ? vbext_ct_ActiveXDesigner
                                 : vbext_ct_ClassModule;
      const bool document = ext == u"cls" && (name.startsWith(QLatin1String("Form_"), Qt::CaseInsensitive) ||
                                              name.startsWith(QLatin1String("Report_"), Qt::CaseInsensitive));
      if (document) type = vbext_ct_Document;
      std::optional<QFileInfo> def;
      if (document && definitions.contains(name.toLower())) def = definitions.value(name.toLower());
      std::optional<ModuleFile> defFile;
      if (def) {
        pairedDefinitions.insert(def->absoluteFilePath());
        QFile df(def->absoluteFilePath());
        if (!df.open(QIODevice::ReadOnly)) {
          problems << problem(def->absoluteFilePath(), 0, QStringLiteral("cannot be read: %1").arg(df.errorString()));
          continue;
        }
        DecodedText d = decodeText(df.readAll());
        if (!d.error.isEmpty()) {
          problems << problem(def->absoluteFilePath(), d.errorLine, d.error);
          continue;
        }
        const DesignerParseResult p = parseDesigner(d.lines);
        if (!p.error.isEmpty()) {
          problems << problem(def->absoluteFilePath(), p.errorLine, p.error);
          continue;
        }
        m->designer = p.designer;
        ModuleFile dm;
        dm.header = std::move(d.lines);
        dm.format = d.format;
        defFile = std::move(dm);
      }
      VBComponent* c = addLoaded(project, type, name, std::move(*m), path, problems);
      if (c && defFile) {
        c->source().definitionPath = def->absoluteFilePath();
        c->source().definition = std::move(defFile->header);
        c->source().definitionFormat = defFile->format;
      }
    }
  }
  // Forms and reports exported in one file with their code behind.
  for (const QFileInfo& fi : files) {
    const QString ext = fi.suffix().toLower();
    if (ext != u"form" && ext != u"report") continue;
    if (pairedDefinitions.contains(fi.absoluteFilePath())) continue;
    std::optional<ModuleFile> m = readModuleFile(fi.absoluteFilePath(), problems);
    if (!m) continue;
    bool hasCode = false;
    for (const QString& l : m->header) hasCode = hasCode || QStringView(l).trimmed() == QLatin1String("CodeBehindForm");
    if (!hasCode) continue;  // a form without a module has no component
    const QString prefix = ext == u"form" ? QStringLiteral("Form_") : QStringLiteral("Report_");
    QString name = fi.completeBaseName();
    if (!name.startsWith(prefix, Qt::CaseInsensitive)) name = prefix + name;
    addLoaded(project, vbext_ct_Document, name, std::move(*m), fi.absoluteFilePath(), problems);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Saving

QStringList newHeader(const VBComponent& c) {
  const QString nameLine = QStringLiteral("Attribute VB_Name = \"%1\"").arg(c.Name());
  switch (c.Type()) {
    case vbext_ct_StdModule: return {nameLine};
    case vbext_ct_ClassModule:
    case vbext_ct_Document:
      return {QStringLiteral("VERSION 1.0 CLASS"), QStringLiteral("BEGIN"), QStringLiteral("  MultiUse = -1  'True"),
              QStringLiteral("END"), nameLine, QStringLiteral("Attribute VB_GlobalNameSpace = False"),
              QStringLiteral("Attribute VB_Creatable = False"), QStringLiteral("Attribute VB_PredeclaredId = False"),
              QStringLiteral("Attribute VB_Exposed = False")};
    default: {
      const QString type = c.Type() == vbext_ct_UserControl ? QStringLiteral("VB.UserControl")
                           : c.Type() == vbext_ct_VBMDIForm ? QStringLiteral("VB.MDIForm")
                                                            : QStringLiteral("VB.Form");
      return {QStringLiteral("VERSION 5.00"), QStringLiteral("Begin %1 %2 ").arg(type, c.Name()),
              QStringLiteral("   Caption         =   \"%1\"").arg(c.Name()), QStringLiteral("End"), nameLine,
              QStringLiteral("Attribute VB_GlobalNameSpace = False"),
              QStringLiteral("Attribute VB_Creatable = False"), QStringLiteral("Attribute VB_PredeclaredId = True"),
              QStringLiteral("Attribute VB_Exposed = False")};
    }
  }
}

QStringList fileLines(const VBComponent& c) {
  const ExportedSource& s = c.source();
  QStringList header = s.header.isEmpty() && s.path.isEmpty() ? newHeader(c) : s.header;
  const QString oldName = nameFromHeader(header);
  if (!oldName.isEmpty() && oldName != c.Name()) header = renamedHeader(header, oldName, c.Name());
  return header + codeWithAttributes(*c.CodeModule());
}

bool writeFile(const QString& path, const QByteArray& bytes, SaveResult& r) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
    r.ok = false;
    r.problems << problem(path, 0, QStringLiteral("cannot be written: %1").arg(f.errorString()));
    return false;
  }
  r.written << path;
  return true;
}

bool writeLines(const QString& path, const QStringList& lines, const TextFormat& format, SaveResult& r) {
  if (format.encoding == TextEncoding::Cp932) {
    if (const int bad = firstUnencodableLine(lines)) {
      r.ok = false;
      r.problems << problem(path, bad, QStringLiteral("holds characters that code page 932 cannot hold; not written"));
      return false;
    }
  }
  return writeFile(path, encodeText(lines, format), r);
}

QString relativeInProject(const VBProject& p, const QString& path) {
  return QDir::toNativeSeparators(QDir(p.folder()).relativeFilePath(path)).replace(u'/', u'\\');
}

// The .vbp as the model now stands: removed components' lines dropped, renamed modules and classes with their
// new name, new components listed after the last component line.
std::vector<VbpLine> rebuiltVbp(const VBProject& p) {
  std::vector<VbpLine> out;
  int lastComponentLine = -1;
  QSet<const VBComponent*> listed;
  for (const VbpLine& l : p.vbpLines()) {
    if (l.key == u"-") continue;
    VbpLine n = l;
    if (l.component) {
      listed.insert(l.component);
      const int type = l.component->Type();
      if (type == vbext_ct_StdModule || type == vbext_ct_ClassModule) {
        const int eq = int(l.text.indexOf(u'='));
        const int semi = int(l.text.indexOf(u';'));
        const QString written = semi > eq ? l.text.mid(semi + 1) : QStringLiteral(" ") + l.text.mid(eq + 1);
        n.text = l.text.left(eq + 1) + l.component->Name() + u';' + written;
      }
    }
    if (!l.key.isEmpty()) lastComponentLine = int(out.size());
    out.push_back(n);
  }
  std::vector<VbpLine> added;
  for (const auto& c : p.VBComponents()) {
    if (listed.contains(c.get()) || c->source().path.isEmpty()) continue;
    const QString rel = relativeInProject(p, c->source().path);
    const int type = c->Type();
    const QString key = vbpKeyFor(type);
    const QString text = (type == vbext_ct_StdModule || type == vbext_ct_ClassModule)
                             ? QStringLiteral("%1=%2; %3").arg(key, c->Name(), rel)
                             : QStringLiteral("%1=%2").arg(key, rel);
    added.push_back({text, key, c.get()});
  }
  out.insert(out.begin() + (lastComponentLine + 1), added.begin(), added.end());
  return out;
}

QStringList vbpText(const VBProject& p) {
  QStringList out;
  for (const VbpLine& l : rebuiltVbp(p)) out << l.text;
  return out;
}

}  // namespace

LoadResult loadProject(const QString& path) {
  LoadResult r;
  const QFileInfo info(path);
  if (!info.exists()) {
    r.problems << problem(path, 0, QStringLiteral("does not exist"));
    return r;
  }
  r.project = std::make_unique<VBProject>();
  if (info.isDir()) loadAccessFolder(*r.project, info.absoluteFilePath(), r.problems);
  else loadVbp(*r.project, info.absoluteFilePath(), r.problems);
  r.project->setVbpChanged(false);
  return r;
}

SaveResult saveProject(VBProject& project) {
  SaveResult r;
  bool listChanged = project.vbpChanged();
  for (const auto& c : project.VBComponents()) {
    ExportedSource& s = c->source();
    const bool isNew = s.path.isEmpty();
    if (isNew) {
      s.path = QDir(project.folder()).filePath(c->Name() + u'.' + extensionFor(c->Type()));
      if (QFileInfo::exists(s.path)) {  // never overwrite a file the project does not know
        r.ok = false;
        r.problems << problem(s.path, 0, QStringLiteral("exists already; %1 is not written").arg(c->Name()));
        s.path.clear();
        continue;
      }
      s.header = newHeader(*c);
      listChanged = true;
    }
    const bool renamed = nameFromHeader(s.header) != c->Name() && !nameFromHeader(s.header).isEmpty();
    listChanged = listChanged || renamed;
    if (!isNew && !renamed && !s.headerChanged && s.savedRevision == c->CodeModule()->revision()) continue;
    if (writeLines(s.path, fileLines(*c), s.format, r)) {
      const QString old = nameFromHeader(s.header);
      if (!old.isEmpty() && old != c->Name()) s.header = renamedHeader(s.header, old, c->Name());
      s.savedRevision = c->CodeModule()->revision();
      s.headerChanged = false;
    } else if (isNew) {
      s.path.clear();
    }
  }
  if (project.format() == ProjectFormat::Vb6 && listChanged) {
    if (writeLines(project.FileName(), vbpText(project), project.vbpFormat(), r)) {
      project.vbpLines() = rebuiltVbp(project);
      project.setVbpChanged(false);
    }
  } else if (project.format() != ProjectFormat::Vb6) {
    project.setVbpChanged(false);
  }
  return r;
}

SaveResult saveProjectCopy(const VBProject& project, const QString& folder) {
  SaveResult r;
  const QDir src(project.folder());
  const QDir dst(folder);
  auto target = [&](const QString& path) {
    const QString rel = src.relativeFilePath(path);
    // Files outside the project folder land at the top of the copy.
    return rel.startsWith(QLatin1String("..")) ? dst.filePath(QFileInfo(path).fileName()) : dst.filePath(rel);
  };
  auto copyFile = [&](const QString& from) {
    QFile f(from);
    if (!f.open(QIODevice::ReadOnly)) {
      r.ok = false;
      r.problems << problem(from, 0, QStringLiteral("cannot be read: %1").arg(f.errorString()));
      return;
    }
    writeFile(target(from), f.readAll(), r);
  };
  for (const auto& c : project.VBComponents()) {
    const ExportedSource& s = c->source();
    const QString path = s.path.isEmpty() ? src.filePath(c->Name() + u'.' + extensionFor(c->Type())) : s.path;
    writeLines(target(path), fileLines(*c), s.format, r);
    if (!s.definitionPath.isEmpty()) writeLines(target(s.definitionPath), s.definition, s.definitionFormat, r);
    const QFileInfo fi(path);
    for (const QString& suffix : kCompanionSuffixes) {
      const QString companion = fi.absolutePath() + u'/' + fi.completeBaseName() + u'.' + suffix;
      if (QFileInfo::exists(companion)) copyFile(companion);
    }
  }
  if (project.format() == ProjectFormat::Vb6) {
    writeLines(target(project.FileName()), vbpText(project), project.vbpFormat(), r);
  } else if (QFileInfo::exists(src.filePath(QStringLiteral("project.txt")))) {
    copyFile(src.filePath(QStringLiteral("project.txt")));
  }
  return r;
}

}  // namespace vbe
