// Types for the page API that Zuvo Desktop injects into the service's own pages, so that page code
// gets checking and completion. Served by the development service at /types/zuvo-desktop.d.ts.
// Every call answers a Promise; a failed call rejects with the error message string.
// Reference: docs/page-api.md and the README's command list.

export {};

/** A delivered event: its name, the id of the zuvoDesktop.listen handler called, and the payload. */
export interface ZuvoEvent<P = unknown> {
  event: string;
  id: number;
  payload: P;
}

/** The menu state a page pushes with update_app_menu_state. */
export interface AppMenuState {
  is_admin: boolean;
  active_brand_id: string;
  active_brand_name: string;
  brands: { id: string; name: string }[];
  launch_at_login: boolean;
}

/** A monitor, in physical pixels; `name` is the model the system reports, if any. */
export interface Monitor {
  name: string | null;
  position: { x: number; y: number };
  size: { width: number; height: number };
  scaleFactor: number;
  workArea: { position: { x: number; y: number }; size: { width: number; height: number } };
}

/** A menu entry a page holds. */
export type MenuKind = 'Menu' | 'MenuItem' | 'Check' | 'Icon' | 'Submenu' | 'Predefined';
export interface MenuEntry {
  rid: number;
  id: string;
  kind: MenuKind;
}
export type PredefinedItem =
  | 'separator' | 'about' | 'hide' | 'quit' | 'undo' | 'redo' | 'cut' | 'copy' | 'paste' | 'select_all'
  | 'close_window' | 'minimize' | 'zoom' | 'services' | 'hide_others' | 'bring_all_to_front';
export interface MenuNewArgs {
  kind: MenuKind;
  id?: string | null;
  text?: string | null;
  enabled?: boolean | null;
  checked?: boolean | null;
  accelerator?: string | null;
  icon?: number | null;
  items?: number[] | null;
  item?: PredefinedItem;
  /** The channel activations of this entry are reported with (app:menu-event). */
  handler?: number | null;
}
export interface TrayNewArgs {
  id?: string | null;
  icon?: number | null;
  iconAsTemplate?: boolean | null;
  menu?: number | null;
  showMenuOnLeftClick?: boolean | null;
  tooltip?: string | null;
  title?: string | null;
  tempDirPath?: string | null;
  /** The channel clicks on this icon are reported with (app:tray-icon-event). */
  handler?: number | null;
}
type Rid = { rid: number };
export type AppEventName = 'window-shown' | 'window-hidden' | 'theme-changed';
/** Where plugin:event|emit_to sends: a window's label, or one of these (each window has one webview, labelled alike). */
export type EventTarget =
  | string
  | { kind: 'Any' }
  | { kind: 'AnyLabel' | 'Window' | 'Webview' | 'WebviewWindow'; label: string };

/** Every command a page may call: its argument object and its result. */
export interface ZuvoCommands {
  sign_out: { args: {}; result: null };
  show_main_window: { args: {}; result: null };
  navigate_main_window: { args: { path: string }; result: null };
  request_auth_session: { args: {}; result: null };
  sync_brand_selection: { args: { brandId: string }; result: null };
  update_app_menu_state: { args: { state: AppMenuState }; result: null };
  toggle_launch_at_login: { args: {}; result: boolean };
  check_for_updates: { args: {}; result: null };
  install_update: { args: {}; result: null };
  copy_text_to_clipboard: { args: { text: string }; result: null };
  copy_image_to_clipboard: { args: { pngBase64: string }; result: null };
  copy_svg_logo_to_clipboard: { args: { svgText: string }; result: null };
  copy_svg_as_png_to_clipboard: { args: { svgText: string }; result: null };

  'plugin:app|version': { args: {}; result: string };
  'plugin:app|name': { args: {}; result: string };
  'plugin:app|identifier': { args: {}; result: string };
  'plugin:app|runtime_version': { args: {}; result: string };
  'plugin:app|bundle_type': { args: {}; result: 'app' | 'directory' };
  'plugin:app|supports_multiple_windows': { args: {}; result: boolean };
  /**
   * The same registration as plugin:event|listen for `app:<event>`; it reaches only functions given to
   * zuvoDesktop.listen, so pages listen instead: zuvoDesktop.listen('app:theme-changed', …).
   */
  'plugin:app|register_listener': { args: { event: AppEventName; handler: number }; result: null };
  /** plugin:event|unlisten for `app:<event>`. */
  'plugin:app|remove_listener': { args: { event: AppEventName; handler: number }; result: null };

  /** What zuvoDesktop.listen and its stop function call; answers the handler id. */
  'plugin:event|listen': { args: { event: string; handler: number }; result: number };
  'plugin:event|unlisten': { args: { event: string; eventId: number }; result: null };
  /** What zuvoDesktop.emit calls (names beginning with "app:" are refused). */
  'plugin:event|emit': { args: { event: string; payload?: unknown }; result: null };
  'plugin:event|emit_to': { args: { event: string; target: EventTarget; payload?: unknown }; result: null };

  'plugin:window|hide': { args: { label?: string }; result: null };
  'plugin:window|is_visible': { args: { label?: string }; result: boolean };
  'plugin:window|scale_factor': { args: { label?: string }; result: number };
  'plugin:window|title': { args: { label?: string }; result: string };
  'plugin:window|get_all_windows': { args: {}; result: string[] };
  'plugin:window|inner_position': { args: { label?: string }; result: { x: number; y: number } };
  'plugin:window|outer_position': { args: { label?: string }; result: { x: number; y: number } };
  'plugin:window|inner_size': { args: { label?: string }; result: { width: number; height: number } };
  'plugin:window|outer_size': { args: { label?: string }; result: { width: number; height: number } };
  'plugin:window|is_maximized': { args: { label?: string }; result: boolean };
  'plugin:window|is_minimized': { args: { label?: string }; result: boolean };
  'plugin:window|is_fullscreen': { args: { label?: string }; result: boolean };
  'plugin:window|is_focused': { args: { label?: string }; result: boolean };
  'plugin:window|is_decorated': { args: { label?: string }; result: boolean };
  'plugin:window|is_resizable': { args: { label?: string }; result: boolean };
  'plugin:window|is_maximizable': { args: { label?: string }; result: boolean };
  'plugin:window|is_minimizable': { args: { label?: string }; result: boolean };
  'plugin:window|is_closable': { args: { label?: string }; result: boolean };
  'plugin:window|is_enabled': { args: { label?: string }; result: boolean };
  'plugin:window|is_always_on_top': { args: { label?: string }; result: boolean };
  'plugin:window|internal_toggle_maximize': { args: { label?: string }; result: null };
  'plugin:window|available_monitors': { args: {}; result: Monitor[] };
  'plugin:window|primary_monitor': { args: {}; result: Monitor | null };
  'plugin:window|current_monitor': { args: { label?: string }; result: Monitor | null };
  'plugin:window|monitor_from_point': { args: { x: number; y: number }; result: Monitor | null };
  'plugin:window|cursor_position': { args: {}; result: { x: number; y: number } };
  'plugin:window|theme': { args: {}; result: 'light' | 'dark' };
  'plugin:window|activity_name': { args: {}; result: null };
  'plugin:webview|get_all_webviews': { args: {}; result: { label: string; windowLabel: string }[] };
  'plugin:webview|webview_position': { args: { label?: string }; result: { x: number; y: number } };
  'plugin:webview|webview_size': { args: { label?: string }; result: { width: number; height: number } };
  'plugin:webview|internal_toggle_devtools': { args: { label?: string }; result: null };
  'plugin:window|scene_identifier': { args: {}; result: null };

  'plugin:path|basename': { args: { path: string; ext?: string | null }; result: string };
  'plugin:path|dirname': { args: { path: string }; result: string };
  'plugin:path|extname': { args: { path: string }; result: string };
  'plugin:path|is_absolute': { args: { path: string }; result: boolean };
  'plugin:path|join': { args: { paths: string[] }; result: string };
  'plugin:path|normalize': { args: { path: string }; result: string };
  'plugin:path|resolve': { args: { paths: string[] }; result: string };
  'plugin:path|resolve_directory': { args: { directory: number | string; path?: string | null }; result: string };

  'plugin:image|new': { args: { rgba: number[]; width: number; height: number }; result: number };
  'plugin:image|from_bytes': { args: { bytes: number[] }; result: number };
  'plugin:image|from_path': { args: { path: string }; result: number };
  'plugin:image|rgba': { args: { rid: number }; result: number[] };
  'plugin:image|size': { args: { rid: number }; result: { width: number; height: number } };
  'plugin:resources|close': { args: { rid: number }; result: null };

  'plugin:menu|new': { args: MenuNewArgs; result: MenuEntry };
  'plugin:menu|append': { args: Rid & { items: number[] }; result: null };
  'plugin:menu|prepend': { args: Rid & { items: number[] }; result: null };
  'plugin:menu|insert': { args: Rid & { items: number[]; position: number }; result: null };
  'plugin:menu|remove': { args: Rid & { item: number }; result: null };
  'plugin:menu|remove_at': { args: Rid & { position: number }; result: MenuEntry | null };
  'plugin:menu|items': { args: Rid; result: MenuEntry[] };
  'plugin:menu|get': { args: Rid & { id: string }; result: MenuEntry | null };
  'plugin:menu|text': { args: Rid; result: string };
  'plugin:menu|set_text': { args: Rid & { text: string }; result: null };
  'plugin:menu|is_enabled': { args: Rid; result: boolean };
  'plugin:menu|set_enabled': { args: Rid & { enabled: boolean }; result: null };
  'plugin:menu|is_checked': { args: Rid; result: boolean };
  'plugin:menu|set_checked': { args: Rid & { checked: boolean }; result: null };
  'plugin:menu|set_accelerator': { args: Rid & { accelerator: string | null }; result: null };
  'plugin:menu|set_icon': { args: Rid & { icon: number | null }; result: null };
  'plugin:menu|popup': { args: Rid & { at?: { x: number; y: number } | null; label?: string }; result: null };
  'plugin:menu|create_default': { args: {}; result: MenuEntry };
  'plugin:menu|set_as_app_menu': { args: Rid; result: null };
  'plugin:menu|set_as_window_menu': { args: Rid & { label?: string }; result: null };
  /** macOS only; elsewhere checks the rid and does nothing. */
  'plugin:menu|set_as_help_menu_for_nsapp': { args: Rid; result: null };
  /** macOS only; elsewhere checks the rid and does nothing. */
  'plugin:menu|set_as_windows_menu_for_nsapp': { args: Rid; result: null };

  'plugin:tray|new': { args: TrayNewArgs; result: { rid: number; id: string } };
  'plugin:tray|get_by_id': { args: { id: string }; result: number | null };
  'plugin:tray|remove_by_id': { args: { id: string }; result: null };
  'plugin:tray|set_icon': { args: Rid & { icon: number | null }; result: null };
  'plugin:tray|set_icon_as_template': { args: Rid & { asTemplate: boolean }; result: null };
  'plugin:tray|set_icon_with_as_template': { args: Rid & { icon: number | null; asTemplate: boolean }; result: null };
  'plugin:tray|set_menu': { args: Rid & { menu: number | null }; result: null };
  'plugin:tray|set_show_menu_on_left_click': { args: Rid & { onLeft: boolean }; result: null };
  /** No effect: the tray writes no icon files. */
  'plugin:tray|set_temp_dir_path': { args: Rid & { path: string | null }; result: null };
  'plugin:tray|set_title': { args: Rid & { title: string | null }; result: null };
  'plugin:tray|set_tooltip': { args: Rid & { tooltip: string | null }; result: null };
  'plugin:tray|set_visible': { args: Rid & { visible: boolean }; result: null };

  /** Only mailto:, tel:, http(s):// and zuvo:// addresses (docs/page-api.md, shell). */
  'plugin:shell|open': { args: { path: string }; result: null };
  /** The last launch's zuvo:// addresses, or null until one came. */
  'plugin:deep-link|get_current': { args: {}; result: string[] | null };
}

/** Events the native side sends to the pages, with their payloads. */
export interface ZuvoEvents {
  navigate: string;
  'request-auth-session': null;
  'auth-callback': Record<string, string>;
  'deep-link': string;
  'auth-signed-out': null;
  'brand-changed': string;
  'toggle-sidebar': null;
  'launch-at-login-changed': boolean;
  'updater-status': 'checking' | 'up-to-date' | 'downloading' | 'installed' | 'package-manager';
  'updater-available': { current_version: string; notes: string; version: string };
  'updater-error': { code: string; message: string; stage: string };
  /** While install_update downloads: bytes so far and the announced total (null when unknown). */
  'updater-progress': { downloaded: number; total: number | null };
  /** App-level events: listen for them under these names. */
  'app:window-shown': string;
  'app:window-hidden': string;
  'app:theme-changed': 'light' | 'dark';
  /** Activations of menu items this page made, to this page only. */
  'app:menu-event': { channel: number; id: string };
  /** Clicks on tray icons this page made, to this page only. */
  'app:tray-icon-event': {
    channel: number;
    id: string;
    type: 'Click' | 'DoubleClick' | 'Enter' | 'Move' | 'Leave';
    button: 'Left' | 'Right' | 'Middle';
    buttonState: 'Up' | 'Down';
    position: { x: number; y: number };
  };
}

export interface ZuvoDesktop {
  invoke<C extends keyof ZuvoCommands>(command: C, ...args: {} extends ZuvoCommands[C]['args']
    ? [args?: ZuvoCommands[C]['args']] : [args: ZuvoCommands[C]['args']]): Promise<ZuvoCommands[C]['result']>;
  /** Any other plug-in command by name: one the permission table does not grant is answered "Command … not allowed by ACL". */
  invoke(command: `plugin:${string}`, args?: Record<string, unknown>): Promise<unknown>;

  /** Answers a function that stops listening. */
  listen<E extends keyof ZuvoEvents>(event: E, handler: (event: ZuvoEvent<ZuvoEvents[E]>) => void): Promise<() => Promise<void>>;
  listen(event: string, handler: (event: ZuvoEvent) => void): Promise<() => Promise<void>>;

  /** Sends an event to every page that listens for it (names beginning with "app:" are refused). */
  emit(event: string, payload?: unknown): Promise<null>;
}

declare global {
  interface Window {
    /** Present only in the desktop app's own pages. */
    readonly zuvoDesktop?: ZuvoDesktop;
  }
}
