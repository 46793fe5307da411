// Type-checked against the declarations by tests/devservice (ctest -L page-types): what a page
// writes must compile, and a misspelt or incomplete call must not.
import type {} from './zuvo-desktop';
async function f() {
  const d = window.zuvoDesktop!;
  const v: string = await d.invoke('plugin:app|version');
  const on: boolean = await d.invoke('toggle_launch_at_login');
  await d.invoke('copy_text_to_clipboard', { text: 'x' });
  await d.invoke('sign_out');
  // @ts-expect-error the argument is required
  await d.invoke('copy_text_to_clipboard');
  const stop = await d.listen('brand-changed', (e) => { const id: string = e.payload; void id; });
  await stop();
  const entry = await d.invoke('plugin:menu|new', { kind: 'MenuItem', text: 'Open', handler: 1 });
  const rid: number = entry.rid;
  await d.invoke('plugin:menu|popup', { rid, at: { x: 1, y: 2 } });
  const tray = await d.invoke('plugin:tray|new', { menu: rid, handler: 2 });
  await d.invoke('plugin:tray|set_tooltip', { rid: tray.rid, tooltip: null });
  await d.listen('app:menu-event', (e) => { const n: number = e.payload.channel; void n; });
  await d.invoke('plugin:other|thing', { a: 1 });
  const handler: number = await d.invoke('plugin:event|listen', { event: 'ping', handler: 3 });
  await d.invoke('plugin:event|unlisten', { event: 'ping', eventId: handler });
  await d.invoke('plugin:event|emit_to', { event: 'ping', target: 'tray', payload: 1 });
  await d.invoke('plugin:event|emit_to', { event: 'ping', target: { kind: 'Window', label: 'tray' } });
  await d.invoke('plugin:event|emit_to', { event: 'ping', target: { kind: 'Any' } });
  await d.listen('app:theme-changed', (e) => { const t: 'light' | 'dark' = e.payload; void t; });
  // @ts-expect-error a misspelt command of the app
  await d.invoke('sign_outt');
  void v; void on;
}
void f;
