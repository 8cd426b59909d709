#pragma once
// The Qt Designer plugin of the Tessaro library: "Tessaro" and "Selection" in the widget box
// under the group "Tessaro panel", each placed at its design size for a 1024-pixel panel.
// Forms that place them compile with uic (the form names TessaroForms.h) or load through
// QUiLoader in a host application (the plugin in Qt's designer plugin folder, or in a folder
// the host adds with addPluginPath).
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <QObject>
#include <QSize>
#include <QString>
#include <functional>

// One control's entry in the widget box.
class TessaroWidgetEntry : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)
public:
    TessaroWidgetEntry(const QString& name, const QString& objectName, const QString& tip, QSize designSize,
                       std::function<QWidget*(QWidget*)> create, QObject* parent);

    QString name() const override { return name_; }
    QString group() const override;
    QString toolTip() const override { return tip_; }
    QString whatsThis() const override { return tip_; }
    QString includeFile() const override;
    QIcon icon() const override;
    bool isContainer() const override { return false; }
    QWidget* createWidget(QWidget* parent) override { return create_(parent); }
    bool isInitialized() const override { return initialized_; }
    void initialize(QDesignerFormEditorInterface* core) override;
    QString domXml() const override;

private:
    QString name_;
    QString objectName_;
    QString tip_;
    QSize designSize_;
    std::function<QWidget*(QWidget*)> create_;
    bool initialized_ = false;
};

// The collection that Designer and QUiLoader load.
class TessaroDesignerPlugin : public QObject, public QDesignerCustomWidgetCollectionInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)
public:
    explicit TessaroDesignerPlugin(QObject* parent = nullptr);
    QList<QDesignerCustomWidgetInterface*> customWidgets() const override { return entries_; }

private:
    QList<QDesignerCustomWidgetInterface*> entries_;
};
