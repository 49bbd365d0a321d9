/*
 * Builds the header's two buttons and keeps them at the visible right edge as the table scrolls.
 * Setting up the buttons also starts the watch: a notification from the table's clip view posts a
 * block to the main queue, the block marks the header as needing layout, and layout then
 * recomputes both frames from the clip view's current bounds. The add button is placed from the
 * option button's frame, so whatever moves or hides the latter shifts the former too. The watch
 * refers to the header weakly and does not keep it alive.
 */
#include "Quenda/StyledTableHeaderView.hpp"

#include "Quenda/NamedAssets.hpp"
#include "Quenda/platform/MainThread.hpp"
#include "Quenda/platform/NotificationCenter.hpp"
#include "Quenda/platform/ScrollView.hpp"
#include "Quenda/platform/TableView.hpp"
#include "TarvoCore/foundation/MainQueue.hpp"

namespace Quenda {

using namespace Platform;

namespace {

// An image-only, borderless momentary-change button with the image and
// its pressed image, no title, target or action.
std::shared_ptr<Button> makeImageButton(const ImageResource& image, const ImageResource& alternate) {
    auto button = View::make<Button>(Rect{});
    button->setImage(makeImage(image));
    button->setTitle({});
    button->setAlternateImage(makeImage(alternate));
    button->setButtonType(5);
    button->setBezelStyle(2);
    button->setBordered(false);
    button->setImagePosition(1);
    button->setImageScaling(2);
    return button;
}

// The clip view of the table's enclosing scroll view; none where a link is
// missing.
std::shared_ptr<ClipView> clipViewOf(const std::shared_ptr<TableView>& table) {
    if (!table)
        return nullptr;
    const auto scroll = table->enclosingScrollView();
    return scroll ? scroll->contentView() : nullptr;
}

} // namespace

std::shared_ptr<TableViewStyle>& StyledTableHeaderView::classStyle() {
    static std::shared_ptr<TableViewStyle> style = std::make_shared<TableViewStyle>();
    return style;
}

// Stops short of setUpButtons, because the watch calls shared_from_this, which works only once a
// shared_ptr owns the header, and a virtual call made here would not reach a derived class's
// override.
ActionableTableHeaderView::ActionableTableHeaderView(Rect frame)
    : StyledTableHeaderView(frame),
      addItemButton(makeImageButton(ImageResources::propertiesTableAdd(), ImageResources::propertiesTableAddDown())),
      optionButton(makeImageButton(ImageResources::propertiesTableheaderOverflow(),
                                   ImageResources::propertiesTableheaderOverflowDown())) {
    requireMainThread("ActionableTableHeaderView.init");
}

void ActionableTableHeaderView::setTableView(const std::shared_ptr<TableView>& table) {
    StyledTableHeaderView::setTableView(table);
    if (!table || !table->enclosingScrollView())
        return;
    const auto clip = table->enclosingScrollView()->contentView();
    // The clip view sends these notifications only while the flags are on, and the relay in
    // observeClipView depends on them. The watch itself need not be renewed for a new table, as
    // the relay looks up the clip view at each delivery.
    clip->postsBoundsChangedNotifications = true;
    clip->postsFrameChangedNotifications = true;
}

void ActionableTableHeaderView::layout() {
    StyledTableHeaderView::layout();
    // An unchanged frame is not set again, so a layout pass that moves nothing leaves the buttons
    // alone.
    if (const Rect r = optionButtonFrame(); r != optionButton->frame())
        optionButton->setFrame(r);
    if (const Rect r = addItemButtonFrame(); r != addItemButton->frame())
        addItemButton->setFrame(r);
}

void ActionableTableHeaderView::hideAddItemButton() {
    addItemButton->isHidden = true;
}

void ActionableTableHeaderView::hideOptionButton() {
    optionButton->isHidden = true;
}

void ActionableTableHeaderView::setUpButtons() {
    requireMainThread("ActionableTableHeaderView.setUpButtons");
    addSubview(addItemButton);
    addSubview(optionButton);
    for (const auto& button : {addItemButton, optionButton}) {
        button->sizeToFit();
        for (const Orientation o : {Orientation::horizontal, Orientation::vertical}) {
            button->setCompressionResistancePriority(1000, o);
            button->setContentHuggingPriority(1000, o);
        }
    }
    observeClipView();
}

void ActionableTableHeaderView::observeClipView() {
    requireMainThread("ActionableTableHeaderView.observeClipView");
    // Dropping the old subscription first keeps a repeated call from stacking up observers.
    cancellables.clear();
    const std::weak_ptr<ActionableTableHeaderView> header =
        std::static_pointer_cast<ActionableTableHeaderView>(shared_from_this());
    // Stands for the subscription: the observer's identity and whether the
    // subscription still holds when a delivery comes round.
    auto live = std::make_shared<bool>(true);
    // The closures hold the flag weakly; its owner is the cancellable below, so the address used
    // as the observer's identity stays valid for as long as the subscription lasts.
    const std::weak_ptr<bool> weakLive = live;
    const auto relay = [header, weakLive](const Notification& notification) {
        const auto self = header.lock();
        if (!self)
            return;
        const auto clip = clipViewOf(self->tableView());
        // The observers are registered for every sender, so changes of other views arrive here as
        // well and are filtered out by comparing the sender with the present clip view.
        if (!clip || static_cast<const View*>(clip.get()) != notification.object)
            return;
        // The watch may end, or the header go away, between posting and running, so both are
        // checked again inside the block.
        TarvoCore::Foundation::Concurrency::MainQueue::shared().post([header, weakLive] {
            const auto alive = weakLive.lock();
            const auto target = header.lock();
            if (alive && *alive && target)
                target->needsLayout = true;
        });
    };
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(live.get(), View::frameDidChangeNotification, nullptr, relay);
    center.addObserver(live.get(), View::boundsDidChangeNotification, nullptr, relay);
    // Clearing the flag stops blocks already queued, which removing the observer alone would not
    // do.
    AnyCancellable([live] {
        *live = false;
        NotificationCenter::defaultCenter().removeObserver(live.get());
    }).store(cancellables);
}

double ActionableTableHeaderView::visibleTrailingOffset() const {
    const auto clip = clipViewOf(tableView());
    if (!clip)
        return 0;
    // For a header 500 wide and a clip view 300 wide scrolled to x = 120, the visible part ends at
    // 420 and the offset is -80. A clip view reaching past the header's end gives 0.
    const double d = bounds().width() - clip->bounds().maxX();
    return d > 0 ? -d : 0;
}

Rect ActionableTableHeaderView::optionButtonFrame() const {
    optionButton->sizeToFit();
    // A hidden button counts as zero wide, which lets the add button move into its place.
    const Size size = optionButton->isHidden ? Size{} : optionButton->bounds().size;
    const Rect h = bounds();
    // With the header's right end at 500, an offset of -80 and a button 16 wide, x is 500 - 80 -
    // 16 - 2 = 402; hidden, it is 418.
    return {{h.maxX() + visibleTrailingOffset() - size.width - 2, h.midY() - size.height / 2}, size};
}

Rect ActionableTableHeaderView::addItemButtonFrame() const {
    addItemButton->sizeToFit();
    const Size size = addItemButton->isHidden ? Size{} : addItemButton->bounds().size;
    const Rect h = bounds();
    // Continuing that example, an add button 16 wide starts at 386, or at 402 while the option
    // button is hidden.
    return {{optionButtonFrame().minX() - size.width, h.midY() - size.height / 2}, size};
}

} // namespace Quenda
