// The playground: one button for each of the application's commands, any other command by name,
// and a live list of every event the native side delivers to this page.
(() => {
  const desktop = window.zuvoDesktop;
  const commands = [
    ['sign_out', {}], ['show_main_window', {}], ['navigate_main_window', { path: '/settings' }],
    ['request_auth_session', {}], ['sync_brand_selection', { brandId: 'brand-1' }],
    ['update_app_menu_state', { state: { is_admin: true, active_brand_id: 'b1', active_brand_name: 'First brand', launch_at_login: false,
      brands: [{ id: 'b1', name: 'First brand' }, { id: 'b2', name: 'Second brand' }] } }],
    ['toggle_launch_at_login', {}], ['check_for_updates', {}], ['install_update', {}],
    ['copy_text_to_clipboard', { text: 'Hello from Zuvo' }],
    ['copy_image_to_clipboard', { pngBase64: 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==' }],
    ['copy_svg_logo_to_clipboard', { svgText: '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><circle cx="32" cy="32" r="30" fill="#4b6bfb"/></svg>' }],
    ['copy_svg_as_png_to_clipboard', { svgText: '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><rect width="64" height="64" fill="#fb4b6b"/></svg>' }],
  ];
  // The built-in plug-ins' commands answered today (docs/page-api.md), with sample arguments.
  const framework = [
    ['plugin:app|version', {}], ['plugin:app|name', {}], ['plugin:app|identifier', {}], ['plugin:app|runtime_version', {}],
    ['plugin:app|bundle_type', {}], ['plugin:app|supports_multiple_windows', {}],
    ['plugin:window|is_visible', {}], ['plugin:window|scale_factor', {}], ['plugin:window|title', {}],
    ['plugin:window|get_all_windows', {}], ['plugin:window|hide', { label: 'tray' }],
    ['plugin:window|available_monitors', {}], ['plugin:window|current_monitor', {}], ['plugin:window|theme', {}],
    ['plugin:webview|get_all_webviews', {}], ['plugin:webview|webview_size', {}], ['plugin:webview|internal_toggle_devtools', {}],
    ['plugin:window|inner_size', {}], ['plugin:window|is_maximized', {}], ['plugin:window|cursor_position', {}],
    ['plugin:path|resolve_directory', { directory: 'downloads', path: 'logo.svg' }],
    ['plugin:path|join', { paths: ['/a', 'b', '../c'] }], ['plugin:path|normalize', { path: '/a//b/./c/..' }],
    ['plugin:path|basename', { path: '/brand/logo.svg', ext: '.svg' }], ['plugin:path|extname', { path: 'logo.svg' }],
    ['plugin:image|new', { rgba: [255, 0, 0, 255], width: 1, height: 1 }], ['plugin:image|size', { rid: 1 }],
    ['plugin:resources|close', { rid: 1 }], ['plugin:deep-link|get_current', {}],
    ['plugin:menu|new', { kind: 'MenuItem', id: 'hello', text: 'Hello', handler: 1 }],
    ['plugin:menu|create_default', {}], ['plugin:menu|items', { rid: 1 }], ['plugin:menu|get', { rid: 1, id: 'hello' }],
    ['plugin:menu|append', { rid: 1, items: [2] }], ['plugin:menu|prepend', { rid: 1, items: [2] }],
    ['plugin:menu|insert', { rid: 1, items: [2], position: 1 }], ['plugin:menu|remove', { rid: 1, item: 2 }],
    ['plugin:menu|remove_at', { rid: 1, position: 0 }], ['plugin:menu|text', { rid: 2 }],
    ['plugin:menu|set_text', { rid: 2, text: 'Hi' }], ['plugin:menu|is_enabled', { rid: 2 }],
    ['plugin:menu|set_enabled', { rid: 2, enabled: false }], ['plugin:menu|is_checked', { rid: 2 }],
    ['plugin:menu|set_checked', { rid: 2, checked: true }], ['plugin:menu|set_accelerator', { rid: 2, accelerator: 'CmdOrCtrl+H' }],
    ['plugin:menu|set_icon', { rid: 2, icon: null }], ['plugin:menu|popup', { rid: 1 }],
    ['plugin:menu|set_as_app_menu', { rid: 1 }], ['plugin:menu|set_as_window_menu', { rid: 1 }],
    ['plugin:menu|set_as_help_menu_for_nsapp', { rid: 1 }], ['plugin:menu|set_as_windows_menu_for_nsapp', { rid: 1 }],
    ['plugin:tray|new', { id: 'playground', tooltip: 'Playground', menu: 1, handler: 2 }],
    ['plugin:tray|get_by_id', { id: 'playground' }], ['plugin:tray|remove_by_id', { id: 'playground' }],
    ['plugin:tray|set_icon', { rid: 3, icon: null }], ['plugin:tray|set_icon_as_template', { rid: 3, asTemplate: true }],
    ['plugin:tray|set_icon_with_as_template', { rid: 3, icon: null, asTemplate: false }],
    ['plugin:tray|set_menu', { rid: 3, menu: null }], ['plugin:tray|set_show_menu_on_left_click', { rid: 3, onLeft: false }],
    ['plugin:tray|set_temp_dir_path', { rid: 3, path: null }], ['plugin:tray|set_title', { rid: 3, title: 'Title' }],
    ['plugin:tray|set_tooltip', { rid: 3, tooltip: 'Tip' }], ['plugin:tray|set_visible', { rid: 3, visible: true }],
    ['plugin:shell|open', { path: 'https://zuvo.example/help' }],
    ['plugin:event|emit_to', { event: 'ping', target: { kind: 'Window', label: 'tray' }, payload: 1 }],
  ];
  const events = ['navigate', 'request-auth-session', 'auth-callback', 'deep-link', 'auth-signed-out', 'brand-changed',
    'toggle-sidebar', 'launch-at-login-changed', 'updater-status', 'updater-available', 'updater-error', 'updater-progress',
    'app:menu-event', 'app:tray-icon-event', 'app:theme-changed'];

  const isTray = location.pathname === '/tray';
  document.body.classList.toggle('tray', isTray);
  document.getElementById('path').textContent = (isTray ? 'Tray panel' : 'Zuvo') + ' — ' + location.pathname;
  document.getElementById('bridge').textContent = desktop
    ? 'Bridge present · origin ' + location.origin
    : 'No bridge on this page (open it inside the desktop app)';

  // What a successful copy put on the clipboard, so a developer knows what to paste where.
  const copied = {
    copy_text_to_clipboard: 'copied: the text — paste it into any text field',
    copy_image_to_clipboard: 'copied: a PNG picture — paste it into an image editor or a document',
    copy_svg_logo_to_clipboard: 'copied: the logo as SVG, PDF and PNG — paste it into a design tool, a document or an image editor',
    copy_svg_as_png_to_clipboard: 'copied: the drawing as a PNG picture — paste it into an image editor or a document',
  };
  const show = (out, outcome, command) => {
    out.className = outcome.ok ? '' : 'error';
    out.textContent = !outcome.ok ? 'error: ' + outcome.error
      : copied[command] && outcome.value === null ? copied[command] : 'ok: ' + JSON.stringify(outcome.value);
  };
  const run = async (out, command, argsText) => {
    let args;
    try { args = JSON.parse(argsText || '{}'); } catch (e) { show(out, { ok: false, error: 'arguments are not JSON: ' + e.message }); return; }
    if (!desktop) { show(out, { ok: false, error: 'no bridge' }); return; }
    out.textContent = '…';
    show(out, await settle(desktop.invoke(command, args)), command);
  };

  const addCommands = (list, entries) => entries.forEach(([name, args]) => {
    const form = document.createElement('form');
    form.className = 'command';
    form.innerHTML = '<button type="submit"></button><textarea rows="1"></textarea><span></span><output></output>';
    form.querySelector('button').textContent = name;
    form.querySelector('textarea').value = JSON.stringify(args);
    form.addEventListener('submit', (e) => { e.preventDefault(); run(form.querySelector('output'), name, form.querySelector('textarea').value); });
    list.appendChild(form);
  });
  addCommands(document.getElementById('commands'), commands);
  addCommands(document.getElementById('framework'), framework);
  const custom = document.getElementById('custom');
  custom.addEventListener('submit', (e) => {
    e.preventDefault();
    run(custom.querySelector('output'), custom.command.value, custom.args.value);
  });

  const log = document.getElementById('events');
  const listenTo = async (name) => {
    if (!desktop) return;
    const outcome = await settle(desktop.listen(name, (e) => {
      const li = document.createElement('li');
      li.textContent = new Date().toLocaleTimeString() + '  ' + e.event + '  ' + JSON.stringify(e.payload);
      log.prepend(li);
    }));
    if (!outcome.ok) {
      const li = document.createElement('li');
      li.textContent = 'cannot listen for ' + name + ': ' + outcome.error;
      log.prepend(li);
    }
  };
  events.forEach(listenTo);
  document.getElementById('listen').addEventListener('submit', (e) => {
    e.preventDefault();
    const name = e.target.event.value.trim();
    if (name) listenTo(name);
    e.target.reset();
  });
  window.addEventListener('load', () => {
    devReport({ kind: 'loaded', path: location.pathname, bridge: !!desktop });
    // Two animation frames after load, the first full frame is on screen.
    requestAnimationFrame(() => requestAnimationFrame(() => devReport({ kind: 'painted', path: location.pathname })));
  });
})();
